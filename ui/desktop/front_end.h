// The desktop front end: the window model mirrored into Qt 6 widgets. It runs the modal
// loops, shows message boxes as modal Qt dialogs, owns the system menu, the wait cursor
// and the clipboard, and turns every user action on a widget into the input layer's call
// (platform/framework/input.h), exactly as the terminal does.
#pragma once

#include <QFont>
#include <QMenu>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/desktop/list_view.h"
#include "ui/desktop/widgets.h"
#include "ui/mirror/native_front_end.h"

class QLabel;

class QTabBar;
class QFrame;

namespace vk::desktop {

// The dialog font: "MS Sans Serif" 8 point, or the closest sans font installed.
QFont DialogFont();

class DesktopFrontEnd : public vk::mirror::NativeFrontEnd, public Actions {
 public:
  // A QApplication must exist.
  DesktopFrontEnd();
  ~DesktopFrontEnd() override;

  int MessageBox(const std::string& text, const std::string& caption, UINT style) override;
  // The window is drawn at once, for work that follows.
  void Repaint(CWnd& window) override;
  void WaitCursor(int count) override;
  void Create(const vk::mirror::NodeState& node) override;
  void Update(const vk::mirror::NodeState& node, unsigned changes) override;
  void Destroy(HWND_ID handle) override;
  void Sync() override;
  // A text in a window of its own beside the sheet (the manual page, when no terminal
  // emulator can show it); it stays until the user closes it or the program ends.
  QWidget* ShowText(const std::string& title, const std::string& text);
  // The full view of list `list` of the topmost window (F3 on a focused list): it
  // follows the list while it is open and closes when the list goes.
  ListViewWindow* OpenView(HWND_ID list);
  ListViewWindow* View() const { return view_; }

  // For tests and the start-up: the native widget of a model window, of a control of the
  // topmost window by id, the sheet's window and tab bar, the open message box.
  QWidget* Widget(HWND_ID handle) const;
  QWidget* Control(int id) const;
  QWidget* SheetWindow() const;
  QTabBar* TabBar() const { return tabBar_; }
  QWidget* OpenMessageBox() const { return box_; }
  QMenu* OpenSystemMenu() const { return menu_; }
  QLabel* StatusLine() const { return status_; }
  const QFont& Font() const { return font_; }

  // Tests: called whenever the loop would wait for the user; it runs one step and
  // answers true, or answers false when no step is left (the window is then closed
  // as the script driver closes it). Unset: the loop waits for real events.
  std::function<bool()> idle;
  // Called once when the first frame of the sheet has been painted.
  std::function<void()> firstFrame;
  // What the host knows of the module a list entry names, for the line under the full
  // view's table; unset or empty: no line.
  vk::mirror::EntryDescriber describeEntry;

  // Actions
  void Click(HWND_ID control) override;
  void ListPress(HWND_ID list, int item, bool ctrl, bool shift) override;
  void ListDoubleClick(HWND_ID list, int item) override;
  void ListKey(HWND_ID list, const vk::fw::ListKeyAction& action) override;
  void ComboPick(HWND_ID combo, int item) override;
  void Typed(HWND_ID edit, const std::string& text) override;
  void Letter(HWND_ID control) override;
  bool TopKey(HWND_ID window, QKeyEvent* event) override;
  bool FocusStep(HWND_ID window, int step) override;
  void CloseRequested(HWND_ID window) override;
  void Moved(HWND_ID window) override;
  void StateChanged(HWND_ID window) override;
  void SystemMenuAt(HWND_ID window, const QPoint& global) override;
  void TabChosen(int index) override;

 private:
  struct Native {
    QWidget* widget = nullptr;
    HWND_ID top = 0;  // the top-level window it belongs to
  };

  bool Turn(CWnd& window) override;
  // One turn of the toolkit's loop.
  void Pump();
  // Runs a user action from inside a toolkit callback; ThrowPending throws what it threw.
  void Guard(const std::function<void()>& action);
  void ThrowPending();
  bool HandleTopKey(HWND_ID window, QKeyEvent* event);
  // Every key to a widget of our windows, before the widget: the page keys are the
  // window's wherever the focus is, and while the system menu's Move runs every key is.
  bool FilterKey(QObject* receiver, QKeyEvent* event);
  bool MoveKey(TopWindow* window, QKeyEvent* event);
  // After an input-layer call on `handle`'s widget: the model's answer is shown, and the
  // widget is set back to the model where the toolkit changed it on its own.
  void After(HWND_ID handle);
  void Reapply(HWND_ID handle);
  // Label letters lead to the control after the label (the dialog manager's choice).
  void ApplyBuddies(HWND_ID top);
  void FocusFirst(HWND_ID top);
  // Gives the keyboard to the widget of model control `control`.
  bool FocusOn(const CWnd* control, Qt::FocusReason reason);
  // The model control whose widget has the keyboard, if any.
  CWnd* FocusedControl() const;
  void PlaceSheet(const vk::mirror::NodeState& node);
  void CentreIfModelCentred(TopWindow* window);
  QRect ScreenArea() const;
  void ShowNotice(const std::string& text);
  // A system-menu item chosen.
  void ChooseCommand(HWND_ID window, unsigned command);
  void BuildSheet(TopWindow* window, const vk::mirror::NodeState& node);

  QFont font_;
  std::unordered_map<HWND_ID, Native> natives_;
  HWND_ID sheet_ = 0;
  QTabBar* tabBar_ = nullptr;
  QFrame* tabFrame_ = nullptr;
  QLabel* status_ = nullptr;
  QPointer<QWidget> box_;
  QPointer<QMenu> menu_;
  bool overrideCursor_ = false;
  bool painted_ = false;
  bool moving_ = false;      // the system menu's Move: arrows move the window
  QPoint moveOrigin_;
  int noticeSink_ = 0;
  std::vector<HWND_ID> newTops_;
  bool placePending_ = false;
  int statusHeight_ = 0;
  std::vector<QPointer<QWidget>> texts_;
  QPointer<ListViewWindow> view_;
  HWND_ID viewed_ = 0;
  void RefreshView();
  std::unique_ptr<QObject> keyFilter_;
  std::exception_ptr pending_;
};

// Runs `program` (the application) with the desktop front end; the QApplication exists
// already. `setUp`, when given, sees the front end before the program starts. Returns the
// exit status.
int Run(const std::function<void()>& program, const std::function<void(DesktopFrontEnd&)>& setUp = {});

}  // namespace vk::desktop
