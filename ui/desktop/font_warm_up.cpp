#include "font_warm_up.h"

#include <dlfcn.h>
#include <sched.h>

#include <locale.h>

namespace vk::desktop {

void* FontWarmUp::Read(void* self) {
  auto* warmUp = static_cast<FontWarmUp*>(self);
  // The toolkit sets the user's locale while this runs. The library parses its numbers
  // alike in every locale, but reads the locale to do so: this thread keeps the classic
  // one of its own throughout, which no change of the program's locale touches.
  locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (classic) uselocale(classic);
  reinterpret_cast<int (*)()>(warmUp->init_)();
  if (classic) {
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(classic);
  }
  warmUp->done_.store(true, std::memory_order_release);
  return nullptr;
}

FontWarmUp::FontWarmUp() {
  // The toolkit's font database is built on the system's font configuration library,
  // loaded with the toolkit. Its initialisation parses every configuration file and maps
  // the font caches: the largest single step of a window's start, and one that needs
  // nothing of ours. Read once, it is kept for the process, and the toolkit's own call
  // then returns at once.
  init_ = dlsym(RTLD_DEFAULT, "FcInit");
  if (!init_) return;
  // A new thread is placed on the core of the thread that starts it, where it would wait
  // for a time slice of ours: it is given the program's other cores from the start. With
  // no other core it would only take turns with us, and the toolkit reads as before.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return;
  int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &cores);
  if (CPU_COUNT(&cores) == 0) return;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setaffinity_np(&attributes, sizeof cores, &cores);
  running_ = read_ = pthread_create(&thread_, &attributes, Read, this) == 0;
  pthread_attr_destroy(&attributes);
}

void FontWarmUp::Join() {
  if (!running_) return;
  pthread_join(thread_, nullptr);
  running_ = false;
}

void FontWarmUp::Wait() {
  Join();
  handedOver_ = true;
}

FontWarmUp::~FontWarmUp() {
  Join();
  if (!read_ || handedOver_) return;
  if (auto fini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
}

}  // namespace vk::desktop
