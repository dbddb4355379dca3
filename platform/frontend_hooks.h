// What a front end offers the host besides the window model: how to run a program that
// takes over the terminal, and where clipboard text goes besides the program's own copy.
// The front end that runs sets them; the hosts read them.
#pragma once

#include <functional>
#include <string>

namespace vk {

struct FrontEndHooks {
  // Runs `program` (a blocking call) with the front end's screen released; restores it after.
  std::function<void(const std::function<void()>& program)> runInTerminal;
  std::function<void(const std::string& text)> clipboardText;
  bool terminal = false;  // true when the front end owns a terminal (programs may use it)
  bool desktop = false;   // true when the front end is a desktop window (files open with
                          // the desktop's default handler)
  // Shows a text (UTF-8) in a window of the front end's own, under `title`; unset when
  // the front end has no such window.
  std::function<void(const std::string& title, const std::string& text)> showText;
};

// The hooks of the running front end; empty ones when it gave none.
const FrontEndHooks& CurrentFrontEndHooks();
void SetFrontEndHooks(FrontEndHooks hooks);

}  // namespace vk
