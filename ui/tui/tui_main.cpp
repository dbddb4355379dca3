// The terminal front end: a nested loop per modal window (draw, wait, decode, act) on
// the window model, with message boxes drawn above everything.
#include <cstdio>
#include <deque>

#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/framework/wnd.h"
#include "platform/frontend_hooks.h"
#include "platform/quote.h"
#include "ui/tui/layout.h"
#include "ui/tui/terminal.h"
#include "ui/tui/tui.h"
#include "ui/tui/ui.h"

namespace vk::tui {
namespace {

class TerminalFrontEnd : public vk::fw::FrontEnd {
 public:
  explicit TerminalFrontEnd(Terminal& terminal) : terminal_(terminal) {
    ui_.SetRedraw([this] { Draw(); });
    UpdateSize();
  }

  void RunModal(CWnd& window) override {
    ui_.ModalChanged();
    while (!vk::fw::ModalEnded(window)) {
      if (hungUp_) {
        CloseAfterHangUp(window);
        break;
      }
      Pump();
    }
  }

  int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
    if (hungUp_) return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    ui_.PushMessageBox(text, caption, style);
    while (!ui_.MessageBoxAnswered()) {
      if (hungUp_) {
        ui_.PopMessageBox();
        return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
      }
      Pump();
    }
    int result = ui_.PopMessageBox();
    Draw();
    return result;
  }

  // Repaints and the wait cursor come from inside handlers, during work that may take a
  // while: the screen is drawn at once, so progress and the busy mark show.
  void Repaint(CWnd&) override { Draw(); }
  void WaitCursor(int) override { Draw(); }

  // A sheet comes onto the stack before its first page does its work: its frame and
  // the busy mark show from then on.
  void ModalChanged() override {
    ui_.ModalChanged();
    Draw();
  }

  void RunInTerminal(const std::function<void()>& program) {
    terminal_.Leave();
    terminal_.SetChildRunning(true);
    program();
    terminal_.SetChildRunning(false);
    terminal_.Enter();
    UpdateSize();
    Draw();
  }

  void Draw() {
    if (drawing_) return;
    drawing_ = true;
    ui_.Render(buffer_);
    terminal_.Draw(buffer_);
    drawing_ = false;
  }

 private:
  void UpdateSize() {
    int cols, rows;
    terminal_.Size(cols, rows);
    ui_.SetScreenSize(cols, rows);
    vk::fw::SetScreenOverride(cols * kCellPixelsX, rows * kCellPixelsY);
  }

  // One turn of the loop: the screen is brought up to date, then one event is handled.
  // Events wait in a queue shared by the nested loops, so keys typed ahead reach the
  // window that opens in between.
  void Pump() {
    if (queue_.empty()) {
      Draw();
      std::vector<InputEvent> events;
      // A status message that times out is taken down without a key.
      if (!terminal_.Wait(events, ui_.ExpireStatus())) {
        hungUp_ = true;
        return;
      }
      if (terminal_.TakeSuspend()) {
        terminal_.Suspend();
        UpdateSize();
      }
      if (terminal_.TakeContinued() || terminal_.TakeResize()) {
        terminal_.Resized();
        UpdateSize();
      }
      queue_.insert(queue_.end(), events.begin(), events.end());
      if (queue_.empty()) return;
    }
    InputEvent event = queue_.front();
    queue_.pop_front();
    ui_.Handle(event);
  }

  // The terminal went away: the user can answer nothing more, so every window closes the
  // way its Close does and questions take their cautious answer.
  void CloseAfterHangUp(CWnd& window) { vk::fw::CloseAsUser(window); }

  Terminal& terminal_;
  Ui ui_;
  CellBuffer buffer_;
  std::deque<InputEvent> queue_;
  bool drawing_ = false;
  bool hungUp_ = false;
};

}  // namespace

int Run(const std::function<void()>& program) {
  Terminal terminal;
  std::string error;
  if (!terminal.Start(error)) {
    std::fprintf(stderr, "vorkane: %s\n", vk::Printable(error).c_str());  // it may quote $TERM
    return 2;
  }
  TerminalFrontEnd frontEnd(terminal);
  vk::FrontEndHooks hooks;
  hooks.runInTerminal = [&frontEnd](const std::function<void()>& run) { frontEnd.RunInTerminal(run); };
  hooks.clipboardText = [&terminal](const std::string& text) { terminal.SendClipboard(text); };
  hooks.terminal = true;
  // Whatever ends the program, the terminal is given back.
  vk::fw::RunAsUser(frontEnd, hooks, program, [&] {
    vk::fw::SetScreenOverride(0, 0);
    terminal.Stop();
  });
  return 0;
}

}  // namespace vk::tui
