// One run of the program (or one test's, one benchmark's): the host, the front end, the
// resources, the list capacities, the screen and the application object that the program
// reaches through the platform's globals are set here, and are put back when the session
// ends, however it ends. The wait cursor starts at zero. Sessions do not nest. The window
// model reaches the host and the profile engine through the session's HostBinding.
#pragma once

#include <memory>

#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "platform/framework/wnd.h"
#include "platform/frontend_hooks.h"
#include "platform/session/host_binding.h"
#include "platform/system.h"

namespace vk::fw {

class RunSession {
 public:
  RunSession();
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // The machine the program runs on, and its record of the calls that left the program
  // when it keeps one; the caller keeps it alive for the session.
  void SetHost(SystemServices& host);
  // The same for a machine the session keeps until it ends.
  template <class Host>
  Host& AdoptHost(std::unique_ptr<Host> host) {
    Host& machine = *host;
    SetHost(machine);
    ownedHost_ = std::move(host);
    return machine;
  }
  void SetFrontEnd(FrontEnd& frontEnd);
  void SetFrontEndHooks(FrontEndHooks hooks);
  void SetResources(const Resources& resources);
  void SetListCapacities(ListCapacityFn capacities);
  // The screen size in pixels for centring, in place of the host's.
  void SetScreen(int width, int height);

  // The application object, made once the host is set: its profile is named after the
  // host's program file.
  template <class App = CWinApp>
  App& StartApp() {
    app_.reset();
    auto app = std::make_unique<App>();
    App& made = *app;
    app->InitProfileName();
    app_ = std::move(app);
    return made;
  }
  CWinApp* App() const { return app_.get(); }

 private:
  HostBinding binding_;
  std::unique_ptr<SystemServices> ownedHost_;
  std::unique_ptr<CWinApp> app_;
};

}  // namespace vk::fw
