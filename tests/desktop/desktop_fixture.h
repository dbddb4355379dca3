// The program on a simulated machine in the desktop window, driven by steps: each step
// sends real key and mouse events to the widgets (QTest) when the window would wait for
// the user. A modal window that opens takes the steps after the one that opened it.
#pragma once

#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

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
#include "platform/framework/wnd.h"

#include "res/dialogs.h"
#include "res/logo.h"
#include "res/program_resources.h"
#include "ui/desktop/front_end.h"

namespace vk::desktoptest {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(VORKANE_SOURCE_DIR "/examples/win31.ini"); }

  void TearDown() override { Unload(); }

  // A fresh run session: machine, front end and application object.
  void Load(const std::string& scenario) {
    Unload();
    session = std::make_unique<VorkaneSession>();
    std::string error;
    machine = sim::SimMachine::Load(scenario, error);
    ASSERT_TRUE(machine) << error;
    // The tests start from an empty profile, without the configuration list the example
    // seeds for a newcomer's first run.
    std::remove(machine->ResolveProfilePath(machine->ProfileName(), false).c_str());
    session->SetHost(*machine);
    fe = std::make_unique<desktop::DesktopFrontEnd>();
    fe->idle = [this] { return Next(); };
    session->SetFrontEnd(*fe);
    app = &session->StartApp<CVorkaneApp>();
  }

  // A scenario written for the test.
  void LoadScenario(const std::string& text) {
    // A name of this process's own: ctest runs the tests side by side, and a file they
    // shared would be read by one while another writes it.
    std::string path = ::testing::TempDir() + "desktop_scenario-" + std::to_string(::getpid()) + ".ini";
    std::ofstream(path, std::ios::binary) << text;
    Load(path);
    std::remove(path.c_str());
  }

  void Unload() {
    // The front end goes first, with the widgets it deletes later.
    fw::SetFrontEnd(nullptr);
    fe.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app = nullptr;
    session.reset();
    machine.reset();
  }

  // Runs the program through the steps queued so far; the sheet's result.
  int Run() {
    {
      fw::UserAction action;
      app->InitInstance();
    }
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps were not reached";
    return fe->SheetResult();
  }

  void Do(std::function<void()> step) { steps.push_back(std::move(step)); }

  // Widgets of the topmost window.
  QWidget* W(int id) {
    QWidget* w = fe->Control(id);
    EXPECT_TRUE(w) << "no widget for control " << id;
    return w;
  }
  template <class T>
  T* As(int id) {
    auto* w = dynamic_cast<T*>(W(id));
    EXPECT_TRUE(w) << "control " << id << " has another kind of widget";
    return w;
  }
  template <class T>
  T* Model(int id) {
    return static_cast<T*>(fw::FindControl(id));
  }

  // Real input.
  void ClickTab(int index) {
    QTabBar* bar = fe->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void ClickWidget(int id) { QTest::mouseClick(W(id), Qt::LeftButton); }
  void ClickItem(int id, int row, Qt::KeyboardModifiers mods = {}) {
    auto* list = As<QListWidget>(id);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
  }
  // A double-click as the window system delivers it: press, release, then the second
  // press as a double-click event, release.
  void DoubleClickItem(int id, int row) {
    auto* list = As<QListWidget>(id);
    QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &dbl);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  }
  // Picks an entry of a drop-down list from its open list.
  void PickCombo(int id, int row) {
    auto* combo = As<QComboBox>(id);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  // Replaces an edit's text as a user does: all of it selected, then typed over.
  void TypeInto(int id, const std::string& text) {
    auto* edit = As<QLineEdit>(id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) QTest::keyClick(edit, Qt::Key_Delete);
    else QTest::keyClicks(edit, QString::fromStdString(text));
  }
  QMessageBox* Box() { return qobject_cast<QMessageBox*>(fe->OpenMessageBox()); }
  void Answer(QMessageBox::StandardButton button) {
    QMessageBox* box = Box();
    ASSERT_TRUE(box) << "no message box is open";
    QTest::mouseClick(box->button(button), Qt::LeftButton);
  }
  void ChooseMenu(const QString& text) {
    QMenu* menu = fe->OpenSystemMenu();
    ASSERT_TRUE(menu) << "the system menu is not open";
    for (QAction* a : menu->actions()) {
      if (a->text() != text) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
  }

  // Every control of the topmost window against its widget: enabling, visibility,
  // texts, checks, entries and selection.
  void ExpectMirrored() {
    CWnd* input = fw::InputWindow();
    ASSERT_TRUE(input);
    std::vector<CWnd*> controls;
    for (CWnd* c : input->Children()) controls.push_back(c);
    if (CWnd* top = fw::TopmostWindow(); top != input)
      for (CWnd* c : top->Children())
        if (c->Kind() == fw::WindowKind::Control) controls.push_back(c);
    for (CWnd* c : controls) {
      QWidget* w = fe->Widget(c->m_hWnd);
      ASSERT_TRUE(w) << "control " << c->GetDlgCtrlID() << " has no widget";
      std::string what = "control " + std::to_string(c->GetDlgCtrlID()) + " \"" + c->GetWindowText().str() + "\"";
      EXPECT_EQ(w->isEnabled(), c->IsWindowEnabled() != FALSE) << what;
      EXPECT_EQ(w->isVisibleTo(w->window()), c->IsWindowVisible() != FALSE) << what;
      QString text = QString::fromStdString(c->GetWindowText().str());
      switch (c->ControlType()) {
        case fw::ControlKind::PushButton:
        case fw::ControlKind::CheckBox:
          EXPECT_EQ(static_cast<QAbstractButton*>(w)->text(), text) << what;
          if (c->ControlType() == fw::ControlKind::CheckBox) {
            EXPECT_EQ(static_cast<QAbstractButton*>(w)->isChecked(), static_cast<CButton*>(c)->GetCheck() == 1) << what;
          }
          break;
        case fw::ControlKind::Edit: EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), text) << what; break;
        case fw::ControlKind::ListBox: {
          auto* list = static_cast<QListWidget*>(w);
          auto* model = static_cast<CListBox*>(c);
          ASSERT_EQ(list->count(), model->GetCount()) << what;
          for (int i = 0; i < model->GetCount(); ++i) {
            EXPECT_EQ(list->item(i)->text().toStdString(), model->ItemText(i)) << what << " entry " << i;
            bool selected = model->Extended() ? model->ItemSelected(i) : model->GetCurSel() == i;
            EXPECT_EQ(list->item(i)->isSelected(), selected) << what << " entry " << i;
          }
          break;
        }
        case fw::ControlKind::ComboBox: {
          auto* combo = static_cast<QComboBox*>(w);
          auto* model = static_cast<CComboBox*>(c);
          ASSERT_EQ(combo->count(), model->GetCount()) << what;
          EXPECT_EQ(combo->currentIndex(), model->GetCurSel()) << what;
          break;
        }
        default: break;
      }
    }
  }

  std::unique_ptr<sim::SimMachine> machine;
  std::unique_ptr<desktop::DesktopFrontEnd> fe;
  std::unique_ptr<VorkaneSession> session;
  CVorkaneApp* app = nullptr;
  std::deque<std::function<void()>> steps;

 private:
  bool Next() {
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  }
};

}  // namespace vk::desktoptest
