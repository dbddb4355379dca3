// The program on the example machine, wired as main wires it, with the terminal front
// end's behaviour (tui::Ui) driven by steps instead of a terminal: bytes as the terminal
// would send them, or checks to run at that point. A modal window that opens takes the
// steps after the one that opened it, as it would take the next keys.
#pragma once

#include <cstdio>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/vorkane_app.h"
#include "hosts/sim/sim_machine.h"
#include "pages/shared.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/framework/resources.h"
#include "res/dialogs.h"
#include "res/logo.h"
#include "res/program_resources.h"
#include "res/strings.h"
#include "ui/tui/decoder.h"
#include "ui/tui/layout.h"
#include "ui/tui/ui.h"

namespace vk::tuitest {

struct Step {
  std::string bytes;
  std::function<void()> run;
};

class StepFrontEnd : public fw::FrontEnd {
 public:
  tui::Ui ui{[] { return 0LL; }};  // a status message stays until replaced
  std::deque<Step> steps;
  std::vector<std::string> boxes;  // "caption|text" of every box shown

  void RunModal(CWnd& window) override {
    ui.ModalChanged();
    while (!fw::ModalEnded(window)) {
      if (Next()) continue;
      // Out of steps: the user closes the window, as the script driver does.
      std::string error;
      if (window.Kind() == fw::WindowKind::Sheet) {
        fw::SysCommand(SC_CLOSE, error);
        if (!fw::ModalEnded(window)) static_cast<CPropertySheet&>(window).EndSheet(IDCANCEL);
      } else {
        fw::Key("Escape", error);
        if (!fw::ModalEnded(window)) static_cast<CDialog&>(window).EndDialog(IDCANCEL);
      }
    }
  }

  int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
    boxes.push_back(caption + "|" + text);
    ui.PushMessageBox(text, caption, style);
    while (!ui.MessageBoxAnswered())
      if (!Next()) {
        ADD_FAILURE() << "a message box was left unanswered: " << text;
        ui.PopMessageBox();
        return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
      }
    return ui.PopMessageBox();
  }

  void ModalChanged() override { ui.ModalChanged(); }

 private:
  bool Next() {
    if (!events_.empty()) {
      tui::InputEvent e = events_.front();
      events_.pop_front();
      ui.Handle(e);
      return true;
    }
    if (steps.empty()) return false;
    Step step = std::move(steps.front());
    steps.pop_front();
    if (step.run) {
      step.run();
    } else {
      std::vector<tui::InputEvent> decoded;
      decoder_.Feed(step.bytes, decoded);
      decoder_.Flush(decoded);
      events_.insert(events_.end(), decoded.begin(), decoded.end());
    }
    return true;
  }

  tui::InputDecoder decoder_;
  std::deque<tui::InputEvent> events_;
};

class TuiTest : public ::testing::Test {
 protected:
  static constexpr int kCols = 80, kRows = 24;

  void SetUp() override {
    std::string error;
    machine = sim::SimMachine::Load(VORKANE_SOURCE_DIR "/examples/win31.ini", error);
    ASSERT_TRUE(machine) << error;
    // The screens here are those of the example without its first-run help: no
    // configuration list seeded into the profile, and a help program that fails.
    std::remove(machine->ResolveProfilePath(machine->ProfileName(), false).c_str());
    ASSERT_TRUE(machine->Command({"winexec", "winhelp.exe", "vorkane.hlp", "2"}, error)) << error;
    session.SetHost(*machine);
    session.SetListCapacities([m = machine.get()](int dialog, int control, int& capacity, bool& errSpace) {
      auto c = m->ListCapacity(dialog, control);
      if (!c) return false;
      capacity = *c;
      errSpace = false;
      return true;
    });
    session.SetFrontEnd(frontEnd);
    SetScreen(kCols, kRows);
    app = &session.StartApp<CVorkaneApp>();
  }

  void SetScreen(int cols, int rows) {
    frontEnd.ui.SetScreenSize(cols, rows);
    session.SetScreen(cols * tui::kCellPixelsX, rows * tui::kCellPixelsY);
  }

  // Runs the program through the steps queued so far.
  void Run() {
    {
      fw::UserAction action;
      app->InitInstance();
    }
    EXPECT_TRUE(frontEnd.steps.empty()) << frontEnd.steps.size() << " steps were not reached";
  }

  void Keys(std::string bytes) { frontEnd.steps.push_back(Step{std::move(bytes), nullptr}); }
  void Do(std::function<void()> run) { frontEnd.steps.push_back(Step{"", std::move(run)}); }
  // Bytes worked out when the step is reached (mouse reports at a control's cells).
  void Mouse(std::function<std::string()> bytes) {
    Do([this, bytes] { frontEnd.steps.push_front(Step{bytes(), nullptr}); });
  }

  tui::CellBuffer Screen() {
    tui::CellBuffer buffer;
    frontEnd.ui.Render(buffer);
    return buffer;
  }

  // The id of the control with the keyboard, 0 when none.
  int FocusId() {
    CWnd* f = frontEnd.ui.Focus();
    return f ? f->GetDlgCtrlID() : 0;
  }

  template <class T>
  T* Control(int id) {
    return static_cast<T*>(fw::FindControl(id));
  }

  VorkaneSession session;
  std::unique_ptr<sim::SimMachine> machine;
  StepFrontEnd frontEnd;
  CVorkaneApp* app = nullptr;
};

// The cell where `text` starts on the screen, or (-1, -1).
inline std::pair<int, int> Find(const tui::CellBuffer& b, const std::string& text) {
  std::u32string want = tui::DecodeUtf8(text);
  for (int y = 0; y < b.Height(); ++y) {
    size_t at = tui::DecodeUtf8(b.RowText(y)).find(want);
    if (at != std::u32string::npos) return {static_cast<int>(at), y};
  }
  return {-1, -1};
}

// Compares a rendered screen with tests/fixtures/tui/NAME.txt. With
// VORKANE_UPDATE_FIXTURES set, the fixture is written instead (check it by eye).
inline void ExpectFixture(const tui::CellBuffer& buffer, const std::string& name) {
  std::string path = std::string(VORKANE_SOURCE_DIR) + "/tests/fixtures/tui/" + name + ".txt";
  std::string actual = buffer.ToText();
  if (std::getenv("VORKANE_UPDATE_FIXTURES")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no fixture " << path << " (run with VORKANE_UPDATE_FIXTURES=1 to write it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "screen differs from " << path << ":\n" << actual;
}

}  // namespace vk::tuitest
