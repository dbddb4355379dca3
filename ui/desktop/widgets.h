// The Qt widgets that stand for the window model's windows. None of them changes its own
// state on user input: each hands the input to the front end (Actions), which makes the
// input-layer call and then shows what the model answered.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/dialog_manager.h"
#include "platform/types.h"
#include "ui/mirror/geometry.h"

namespace vk::desktop {

// A Qt key event as the dialog manager's key; `known` is false for a key it has no name
// for (Ctrl, a dead key).
vk::fw::KeyEvent KeyOf(const QKeyEvent& event, bool& known);

// What widgets report; the front end implements it.
class Actions {
 public:
  virtual ~Actions() = default;
  virtual void Click(HWND_ID control) = 0;
  // A press on a list entry with the modifiers held (Ctrl, Shift).
  virtual void ListPress(HWND_ID list, int item, bool ctrl, bool shift) = 0;
  virtual void ListDoubleClick(HWND_ID list, int item) = 0;
  virtual void ListKey(HWND_ID list, const vk::fw::ListKeyAction& action) = 0;
  virtual void ComboPick(HWND_ID combo, int item) = 0;
  virtual void Typed(HWND_ID edit, const std::string& text) = 0;
  // The letter of a button, check box or group box, as the toolkit found it.
  virtual void Letter(HWND_ID control) = 0;
  // A top-level window's own keys and events; Tab and Shift+Tab (`step` 1, -1).
  virtual bool TopKey(HWND_ID window, QKeyEvent* event) = 0;
  virtual bool FocusStep(HWND_ID window, int step) = 0;
  virtual void CloseRequested(HWND_ID window) = 0;
  virtual void Moved(HWND_ID window) = 0;
  virtual void StateChanged(HWND_ID window) = 0;
  virtual void SystemMenuAt(HWND_ID window, const QPoint& global) = 0;
  virtual void TabChosen(int index) = 0;
};

// A push button whose letter presses it at once (no animated press), as the model's
// click is one action.
class PushButton : public QPushButton {
 public:
  PushButton(Actions& actions, HWND_ID handle, QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  // The arrows walk the dialog's group (the window's keys), not the toolkit's order.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Actions& actions_;
  HWND_ID handle_;
};

// A check box that shows the model's check: a click asks, the model toggles.
class CheckBox : public QCheckBox {
 public:
  CheckBox(Actions& actions, HWND_ID handle, QWidget* parent);

 protected:
  void nextCheckState() override {}
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Actions& actions_;
  HWND_ID handle_;
};

class GroupBox : public QGroupBox {
 public:
  GroupBox(Actions& actions, HWND_ID handle, QWidget* parent);

 protected:
  bool event(QEvent* e) override;

 private:
  Actions& actions_;
  HWND_ID handle_;
};

// The owner-drawn button of the About box: our logo's pixels, scaled to the button.
class LogoButton : public QAbstractButton {
 public:
  LogoButton(HWND_ID handle, QWidget* parent);
  void SetPicture(const std::string& bitmap);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage picture_;
};

// Draws list entries with their tab characters at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  void SetStops(std::vector<int> stopsDlu, vk::mirror::BaseUnits units) {
    stops_ = std::move(stopsDlu);
    units_ = units;
  }
  // The widest of `items` with its tabs at the stops, for the entries' width.
  void Measure(const QStringList& items, const QFont& font);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int TextWidth(const QString& text, const QFontMetrics& fm) const;
  std::vector<int> stops_;
  int widest_ = 0;
  mutable int rowHeight_ = 0;
  vk::mirror::BaseUnits units_;
};

class ListBox : public QListWidget {
 public:
  ListBox(Actions& actions, HWND_ID handle, QWidget* parent);
  TabStopDelegate* Delegate() const { return delegate_; }
  bool extended = false;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Actions& actions_;
  HWND_ID handle_;
  TabStopDelegate* delegate_;
};

class ComboBox : public QComboBox {
 public:
  ComboBox(Actions& actions, HWND_ID handle, QWidget* parent);
};

// The sheet and the dialogs: fixed size, their keys to the front end.
class TopWindow : public QWidget {
 public:
  TopWindow(Actions& actions, HWND_ID handle, bool dialog);
  HWND_ID Handle() const { return handle_; }
  // Moves and state changes made by the front end itself are not the user's.
  bool applying = false;
  // Called after each paint of the window itself.
  std::function<void()> onPainted;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Tab and Shift+Tab from any of its widgets: the dialog manager's tab order.
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  Actions& actions_;
  HWND_ID handle_;
};

// Makes one widget of each kind a page is built of and drops them, unshown: their
// classes' first-use set-up (shared data, the style's, the heap's) is then done. For the
// time the program would otherwise wait idle before its first window, with no font
// asked for.
void WarmWidgetKinds();

}  // namespace vk::desktop
