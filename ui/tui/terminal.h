// The terminal itself: set-up and restore (signals included), reading bytes into the
// decoder, copying a cell buffer to the screen through ncurses, and the clipboard
// escape. Everything else of the front end works without it.
#pragma once

#include <string>
#include <vector>

#include "ui/tui/cells.h"
#include "ui/tui/decoder.h"

namespace vk::tui {

class Terminal {
 public:
  Terminal() = default;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over the terminal on standard input and output; false with a reason when they
  // are no terminal or the terminal type is unknown.
  bool Start(std::string& error);
  // Gives the terminal back as it was. Safe to call twice.
  void Stop();

  void Size(int& cols, int& rows) const;
  void Draw(const CellBuffer& buffer);

  // Waits until something happens: input (decoded into `events`), a resize, a suspend
  // request, a continue after a stop, or `timeoutMs` passing (-1: no limit). False when
  // the terminal has gone away.
  bool Wait(std::vector<InputEvent>& events, int timeoutMs = -1);
  bool TakeResize();
  bool TakeSuspend();
  bool TakeContinued();

  // Programs that use the terminal run between Leave and Enter.
  void Leave();
  void Enter();
  // Ctrl+Z: gives the terminal back, stops the process, and takes it again on continue.
  void Suspend();
  // Re-reads the terminal's size after a resize.
  void Resized();

  // Sends text to the terminal's clipboard (OSC 52; tmux passes it on).
  void SendClipboard(const std::string& text);

  // Marks the time of a running program: Ctrl+C and Ctrl+\ then belong to it.
  void SetChildRunning(bool running);

 private:
  bool started_ = false;
  bool inCurses_ = false;
  bool utf8_ = true;
  int colours_ = 0;
  int escDelayMs_ = 250;
  InputDecoder decoder_;
  void* screen_ = nullptr;  // the ncurses SCREEN
};

std::string Base64(const std::string& bytes);
// The escape that puts text on the clipboard: OSC 52 with the text in base64.
std::string Osc52(const std::string& text);

}  // namespace vk::tui
