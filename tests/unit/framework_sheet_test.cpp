// The main sheet across runs: the program runs more than once on the same simulated
// machine, so the position one run stores is what the next run reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/vorkane_app.h"
#include "hosts/sim/sim_machine.h"
#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"
#include "res/dialogs.h"

namespace {

// Plays the user while the sheet is open, then closes it the way the system menu does.
// Dialogs opened meanwhile are noted and dismissed; message boxes are noted and answered OK.
class UserFrontEnd : public vk::fw::FrontEnd {
 public:
  std::function<void(CPropertySheet&)> whileOpen;
  std::vector<int> dialogs;
  std::vector<std::string> boxes;

  void RunModal(CWnd& window) override {
    if (window.Kind() == vk::fw::WindowKind::Dialog) {
      auto& dialog = static_cast<CDialog&>(window);
      dialogs.push_back(dialog.TemplateId());
      dialog.EndDialog(IDOK);
      return;
    }
    auto& sheet = static_cast<CPropertySheet&>(window);
    if (whileOpen) whileOpen(sheet);
    if (!sheet.Ended()) sheet.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  int MessageBox(const std::string& text, const std::string&, UINT) override {
    boxes.push_back(text);
    return IDOK;
  }
};

struct Rect {
  int x, y, width, height;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

Rect RectOf(const CWnd& window) {
  CRect r;
  window.GetWindowRect(&r);
  return Rect{r.left, r.top, r.Width(), r.Height()};
}

class SheetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    machine = vk::sim::SimMachine::FromText("[Machine]\nScreen=640x480\n", error);
    ASSERT_TRUE(machine) << error;
    session.SetHost(*machine);
    session.SetFrontEnd(user);
    app = &session.StartApp<CVorkaneApp>();
  }

  // One run of the program. `act` plays the user once the sheet is shown; the result is
  // where the sheet was shown.
  Rect Run(const std::function<void(CPropertySheet&)>& act = {}) {
    Rect shown{};
    user.whileOpen = [&](CPropertySheet& sheet) {
      shown = RectOf(sheet);
      if (act) act(sheet);
    };
    app->InitInstance();
    return shown;
  }
  void Store(const char* key, const char* value) {
    WritePrivateProfileString("Window", key, value, app->m_pszProfileName.c_str());
  }
  int Stored(const char* key) { return app->GetProfileInt("Window", key, -999); }

  vk::VorkaneSession session;
  std::unique_ptr<vk::sim::SimMachine> machine;
  UserFrontEnd user;
  CVorkaneApp* app = nullptr;
};

TEST_F(SheetRunTest, FirstRunIsCentredAndTheNextOpensWhereItClosed) {
  EXPECT_EQ((Rect{121, 89, 398, 302}), Run());
  EXPECT_EQ(121, Stored("Left"));
  EXPECT_EQ(89, Stored("Top"));
  // On a larger screen centring would give 313, 233: the stored position wins.
  std::string error;
  ASSERT_TRUE(machine->Command({"set", "Screen", "1024x768"}, error)) << error;
  EXPECT_EQ((Rect{121, 89, 398, 302}), Run());
}

TEST_F(SheetRunTest, OnlyTheStoredPairMinusOneMinusOneCentres) {
  struct Case {
    const char* left;  // nullptr: key missing
    const char* top;
    Rect shown;
  };
  const Case cases[] = {
      {"200", nullptr, {200, -1, 398, 302}},
      {nullptr, "5", {-1, 5, 398, 302}},
      {"-1", "-1", {121, 89, 398, 302}},
      {"-40", "-12", {-40, -12, 398, 302}},
      {"5000", "4000", {5000, 4000, 398, 302}},  // off the screen, used unchanged
      // The profile's integers are 16-bit: 65535 reads as -1, 65586 as 50.
      {"65535", "65586", {-1, 50, 398, 302}},
      {"65535", "131071", {121, 89, 398, 302}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left ? c.left : "(none)") + " " + (c.top ? c.top : "(none)"));
    Store("Left", c.left);
    Store("Top", c.top);
    EXPECT_EQ(c.shown, Run());
  }
}

TEST_F(SheetRunTest, APositionDraggedOffTheScreenIsStoredNegative) {
  Run([](CPropertySheet& sheet) { sheet.MoveWindow(-30, -12, 398, 302); });
  EXPECT_EQ(-30, Stored("Left"));
  EXPECT_EQ(-12, Stored("Top"));
  EXPECT_EQ("-30", GetPrivateProfileString("Window", "Left", "", app->m_pszProfileName.c_str()).str());
  EXPECT_EQ((Rect{-30, -12, 398, 302}), Run());
}

TEST_F(SheetRunTest, AMinimisedSheetStoresItsIconCorner) {
  Rect icon{};
  Run([&](CPropertySheet& sheet) {
    sheet.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(sheet.Minimized());
    icon = RectOf(sheet);
  });
  EXPECT_EQ(icon.x, Stored("Left"));
  EXPECT_EQ(icon.y, Stored("Top"));
  EXPECT_EQ((Rect{icon.x, icon.y, 398, 302}), Run());
}

TEST_F(SheetRunTest, EveryShowWindowAppendsTheMenuAgainAndMovesTheSheetBack) {
  auto texts = [](CPropertySheet& sheet) {
    std::vector<std::string> out;
    for (const auto& item : sheet.GetSystemMenu(FALSE)->Items())
      out.push_back((item.flags & MF_SEPARATOR) ? "-" : item.text + " " + std::to_string(item.id));
    return out;
  };
  const std::vector<std::string> added = {"-", "&Help... 48", "&About Vorkane... 16", "-", "E&xit Vorkane 32"};
  Store("Left", "50");
  Store("Top", "60");
  Run([&](CPropertySheet& sheet) {
    std::vector<std::string> first = texts(sheet);
    ASSERT_EQ(7u, first.size());
    EXPECT_EQ(added, std::vector<std::string>(first.begin() + 2, first.end()));
    sheet.MoveWindow(300, 200, 398, 302);
    // The handler does not look at whether the sheet is being shown or hidden.
    sheet.SendMessage(WM_SHOWWINDOW, FALSE, 0);
    EXPECT_EQ((Rect{50, 60, 398, 302}), RectOf(sheet));
    std::vector<std::string> second = texts(sheet);
    ASSERT_EQ(12u, second.size());
    EXPECT_EQ(added, std::vector<std::string>(second.begin() + 7, second.end()));
    EXPECT_EQ("E&xit", sheet.GetDlgItem(IDOK)->GetWindowText().str());
    EXPECT_FALSE(sheet.GetDlgItem(ID_HELP)->IsWindowVisible());
  });
  // Without a stored position the second show centres the sheet again.
  Store("Left", "-1");
  Store("Top", "-1");
  Run([&](CPropertySheet& sheet) {
    sheet.MoveWindow(300, 200, 398, 302);
    sheet.SendMessage(WM_SHOWWINDOW, TRUE, 0);
    EXPECT_EQ((Rect{121, 89, 398, 302}), RectOf(sheet));
  });
}

TEST_F(SheetRunTest, SystemCommandsIgnoreTheLowFourBits) {
  // 16 | 2: the About box; the sheet stays open.
  Run([&](CPropertySheet& sheet) {
    sheet.SendMessage(WM_SYSCOMMAND, 16 | 2, 0);
    EXPECT_EQ(std::vector<int>{vk::res::IDD_ABOUT}, user.dialogs);
    EXPECT_FALSE(sheet.Ended());
    // 48 | 5: the help launcher, as the Help button runs it.
    machine->TakeLog();
    sheet.SendMessage(WM_SYSCOMMAND, 48 | 5, 0);
    EXPECT_EQ(std::vector<std::string>{"WinExec \"winhelp.exe vorkane.hlp\" 5 -> 33"}, machine->TakeLog());
    EXPECT_EQ(0, vk::fw::WaitCursorCount());
    EXPECT_FALSE(sheet.Ended());
    // 32 | 3: the OK processing.
    sheet.SendMessage(WM_SYSCOMMAND, 32 | 3, 0);
    EXPECT_TRUE(sheet.Ended());
    EXPECT_EQ(IDOK, sheet.Result());
  });
}

}  // namespace
