// The font configuration read on a thread of its own while the program loads its machine
// and the toolkit starts, so that the window's first font finds it read.
#pragma once

#include <pthread.h>

#include <atomic>

namespace vk::desktop {

class FontWarmUp {
 public:
  // Starts the read where the font library is loaded and another core is free for it;
  // otherwise does nothing, and the toolkit reads the configuration itself as before.
  FontWarmUp();
  // Where the toolkit never took the configuration over (the program ended before its
  // window), releases it as the library's own end would.
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Whether the read is still going on, so that waiting for it now would leave this
  // thread idle.
  bool Reading() const { return running_ && !done_.load(std::memory_order_acquire); }

  // Returns once the read is over: before the toolkit's first use of a font, which would
  // otherwise read the whole configuration a second time beside it. From here on the
  // configuration is the toolkit's.
  void Wait();

 private:
  static void* Read(void* self);
  void Join();

  void* init_ = nullptr;
  pthread_t thread_{};
  bool running_ = false;
  bool read_ = false;
  bool handedOver_ = false;
  std::atomic<bool> done_{false};
};

}  // namespace vk::desktop
