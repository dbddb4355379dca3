/*
 * Provides the native widgets that stand for the model's controls and reports what the user does
 * on them to Actions, together with the control's handle. Where the toolkit would act by itself,
 * on letters, list presses, focus steps or closing, the overrides keep its own handling out and
 * leave the outcome to the receiver. Keys that a control ignores climb to TopWindow, which offers
 * them to TopKey. The widgets hold Actions by reference, so it must outlive them.
 */
#include "ui/desktop/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QTabBar>

#include "platform/framework/resources.h"

namespace vk::desktop {
namespace {

bool IsArrow(int key) { return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right; }

}  // namespace

// Translates a toolkit key into the input layer's key; `known` turns false when there is no
// counterpart, and `k` then carries only the modifiers. Shift+Tab normally arrives as Backtab and
// so becomes BackTab.
vk::fw::KeyEvent KeyOf(const QKeyEvent& e, bool& known) {
  using vk::fw::KeyCode;
  vk::fw::KeyEvent k;
  k.shift = (e.modifiers() & Qt::ShiftModifier) != 0;
  k.ctrl = (e.modifiers() & Qt::ControlModifier) != 0;
  k.alt = (e.modifiers() & Qt::AltModifier) != 0;
  known = true;
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k.key = KeyCode::Enter; break;
    case Qt::Key_Tab: k.key = KeyCode::Tab; break;
    case Qt::Key_Backtab: k.key = KeyCode::BackTab; break;
    case Qt::Key_Escape: k.key = KeyCode::Escape; break;
    case Qt::Key_Backspace: k.key = KeyCode::Backspace; break;
    case Qt::Key_Delete: k.key = KeyCode::Delete; break;
    case Qt::Key_Insert: k.key = KeyCode::Insert; break;
    case Qt::Key_Up: k.key = KeyCode::Up; break;
    case Qt::Key_Down: k.key = KeyCode::Down; break;
    case Qt::Key_Left: k.key = KeyCode::Left; break;
    case Qt::Key_Right: k.key = KeyCode::Right; break;
    case Qt::Key_Home: k.key = KeyCode::Home; break;
    case Qt::Key_End: k.key = KeyCode::End; break;
    case Qt::Key_PageUp: k.key = KeyCode::PageUp; break;
    case Qt::Key_PageDown: k.key = KeyCode::PageDown; break;
    // Space travels as a character and not as a key code.
    case Qt::Key_Space: k.ch = U' '; break;
    default:
      if (e.key() >= Qt::Key_F1 && e.key() <= Qt::Key_F12) {
        // F3 lies 2 after F1 in Qt and becomes KeyCode::F1 + 2, so KeyCode must keep F1 to F12
        // consecutive.
        k.key = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (e.key() - Qt::Key_F1));
      } else if (e.text().size() == 1 && e.text()[0].isPrint()) {
        // The typed text goes before the key's name, so Shift and the keyboard layout count:
        // Shift+A gives 'A', while Ctrl+C, whose text is a control character, falls to the next
        // case and gives 'c'.
        k.ch = e.text()[0].unicode();
      } else if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) {
        // With Ctrl or Alt the text may be empty or a control character: the key names it.
        k.ch = static_cast<char32_t>(U'a' + (e.key() - Qt::Key_A));
      } else if (e.key() >= Qt::Key_0 && e.key() <= Qt::Key_9) {
        k.ch = static_cast<char32_t>(U'0' + (e.key() - Qt::Key_0));
      } else {
        known = false;
      }
  }
  return k;
}

PushButton::PushButton(Actions& actions, HWND_ID handle, QWidget* parent)
    : QPushButton(parent), actions_(actions), handle_(handle) {
  // An auto-default button clicks itself on Enter; without that, the key can climb to the window
  // and TopKey.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { actions_.Click(handle_); });
}

bool PushButton::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    // The base class would click the button at once; Letter leaves it to the receiver what the
    // letter does.
    actions_.Letter(handle_);
    return true;
  }
  return QPushButton::event(e);
}

void PushButton::keyPressEvent(QKeyEvent* e) {
  // The base class would move the focus to a neighbouring button on its own; ignored, the arrow
  // goes up to the parent.
  if (IsArrow(e->key())) e->ignore();
  else QPushButton::keyPressEvent(e);
}

CheckBox::CheckBox(Actions& actions, HWND_ID handle, QWidget* parent)
    : QCheckBox(parent), actions_(actions), handle_(handle) {
  // The box has already toggled itself when `clicked` comes. A setChecked from the program does
  // not emit `clicked`, so it is not taken for a user's click.
  connect(this, &QCheckBox::clicked, this, [this] { actions_.Click(handle_); });
}

bool CheckBox::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    actions_.Letter(handle_);
    return true;
  }
  return QCheckBox::event(e);
}

void CheckBox::keyPressEvent(QKeyEvent* e) {
  if (IsArrow(e->key())) e->ignore();
  else QCheckBox::keyPressEvent(e);
}

GroupBox::GroupBox(Actions& actions, HWND_ID handle, QWidget* parent)
    : QGroupBox(parent), actions_(actions), handle_(handle) {
  setFocusPolicy(Qt::NoFocus);
}

// The toolkit would answer the title's letter by moving the focus into the box itself.
bool GroupBox::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    actions_.Letter(handle_);
    return true;
  }
  return QGroupBox::event(e);
}

LogoButton::LogoButton(HWND_ID, QWidget* parent) : QAbstractButton(parent) {}

// The pixels are packed RGB, 3 bytes each with no padding between rows, hence the explicit row
// length: 32 by 32 needs 3072 bytes. QImage only borrows the buffer it is given, so copy() is
// needed before `rgb` goes. On failure the picture becomes null and paintEvent draws no image.
void LogoButton::SetPicture(const std::string& bitmap) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (vk::fw::BitmapPixels(bitmap.c_str(), rgb, width, height) && width > 0 && height > 0 &&
      rgb.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    picture_ = QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
  else
    picture_ = QImage();
  update();
}

void LogoButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
  }
  if (hasFocus()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel past the rectangle's width and height; the shrinking
    // keeps its right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// Draws in two passes: the style paints the row with its text emptied, so background and selection
// look native, and then the text is drawn part by part at the tab stops. TextWidth walks the parts
// in the same way; a change to one must be made in both, or the scroll range no longer fits what
// is drawn.
void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QString text = opt.text;
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  painter->save();
  painter->setFont(opt.font);
  bool selected = (opt.state & QStyle::State_Selected) != 0;
  painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
  // Comes after the selection colour so that a disabled list shows the disabled colour on selected
  // rows too.
  if (!(opt.state & QStyle::State_Enabled)) painter->setPen(opt.palette.color(QPalette::Disabled, QPalette::Text));
  QFontMetrics fm(opt.font);
  int x = 0;
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    // `x` is the end of the part before, counted from the left of the text. Two tabs in a row give
    // an empty part, which draws nothing but still asks for its own stop.
    if (i > 0) x = vk::mirror::NextTabStop(stops_, x, units_);
    painter->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      parts[i]);
    x += fm.horizontalAdvance(parts[i]);
  }
  painter->restore();
}

int TabStopDelegate::TextWidth(const QString& text, const QFontMetrics& fm) const {
  int x = 0;
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) x = vk::mirror::NextTabStop(stops_, x, units_);
    x += fm.horizontalAdvance(parts[i]);
  }
  return x;
}

// Has to run again whenever the entries or the font change, since sizeHint answers from these
// values. Two spaces are added as a margin: a widest entry of 200 pixels with 4-pixel spaces gives
// 208.
void TabStopDelegate::Measure(const QStringList& items, const QFont& font) {
  QFontMetrics fm(font);
  widest_ = 0;
  for (const QString& item : items) widest_ = std::max(widest_, TextWidth(item, fm));
  widest_ += 2 * fm.horizontalAdvance(QLatin1Char(' '));
  // Zero means not measured yet; the next sizeHint takes the height afresh.
  rowHeight_ = 0;
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Every entry as wide as the widest, which is what the horizontal scroll bar scrolls
  // over, and as high as the first: measured once, not an entry at a time.
  if (!rowHeight_) rowHeight_ = QStyledItemDelegate::sizeHint(option, index).height();
  return QSize(widest_, rowHeight_);
}

ListBox::ListBox(Actions& actions, HWND_ID handle, QWidget* parent)
    : QListWidget(parent), actions_(actions), handle_(handle), delegate_(new TabStopDelegate(this)) {
  setItemDelegate(delegate_);
  // The toolkit must allow several selected rows for the model's selection to be shown.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The base class is not called, so a press changes no selection here; it is only reported. The
// focus is taken before the checks, so a press on empty space or with another button also brings
// the keyboard to the list.
void ListBox::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  QModelIndex at = indexAt(e->position().toPoint());
  if (!at.isValid()) return;
  bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
  actions_.ListPress(handle_, at.row(), ctrl, shift);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QModelIndex at = indexAt(e->position().toPoint());
  if (!at.isValid()) return;
  // With Ctrl or Shift held the second press is one more extending click.
  if (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return mousePressEvent(e);
  actions_.ListDoubleClick(handle_, at.row());
}

// A drag does not sweep a selection: every change of it is the model's.
void ListBox::mouseMoveEvent(QMouseEvent*) {}
// The base class would end the click here with signals and selection steps of its own.
void ListBox::mouseReleaseEvent(QMouseEvent*) {}

// Takes a snapshot of the list and lets DecideListKey choose the action. Keys that are not list
// keys are ignored and so go up to the window; a list key that leads to no action is swallowed.
void ListBox::keyPressEvent(QKeyEvent* e) {
  bool known = false;
  vk::fw::KeyEvent key = KeyOf(*e, known);
  if (!known || !vk::fw::IsListKey(key)) {
    e->ignore();
    return;
  }
  vk::fw::ListKeyState state;
  state.count = count();
  state.extended = extended;
  // With no current row Qt answers -1, which counts as row 0.
  state.cursor = currentRow() < 0 ? 0 : currentRow();
  state.curSel = -1;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) {
      ++state.selCount;
      // Keeps the first selected row: with rows 2, 3 and 4 selected, `curSel` is 2 and `selCount`
      // ends 3 higher than it began.
      if (state.curSel < 0) state.curSel = i;
    }
  // The whole rows in view make a page: 130 pixels at 16 per row give 8. Both lower limits of 1
  // matter, the first against dividing by zero and the second for a list lower than one row.
  int rowHeight = count() > 0 ? std::max(1, sizeHintForRow(0)) : 1;
  state.rows = std::max(1, viewport()->height() / rowHeight);
  state.text = [this](int i) { return item(i)->text().toStdString(); };
  vk::fw::ListKeyAction action = vk::fw::DecideListKey(key, state);
  if (action.kind == vk::fw::ListKeyAction::MoveCursor) {
    // NoUpdate moves the cursor and leaves the selection alone; this is the one action carried out
    // here without a call to Actions.
    setCurrentRow(action.item, QItemSelectionModel::NoUpdate);
    return;
  }
  if (action.kind != vk::fw::ListKeyAction::None) actions_.ListKey(handle_, action);
}

ComboBox::ComboBox(Actions& actions, HWND_ID handle, QWidget* parent) : QComboBox(parent) {
  // `activated` comes only from the user's pick, also when the same entry is picked again, and not
  // from a setCurrentIndex made by the program.
  connect(this, &QComboBox::activated, this, [&actions, handle](int index) { actions.ComboPick(handle, index); });
}

TopWindow::TopWindow(Actions& actions, HWND_ID handle, bool dialog)
    : QWidget(nullptr), actions_(actions), handle_(handle) {
  // CustomizeWindowHint drops the default decorations, so only those named are asked for, without
  // minimize and maximize buttons.
  Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
}

void TopWindow::keyPressEvent(QKeyEvent* e) {
  if (!actions_.TopKey(handle_, e)) QWidget::keyPressEvent(e);
}

// A child's Tab or Shift+Tab climbs through its parents to this override, which replaces the
// toolkit's own tab order.
bool TopWindow::focusNextPrevChild(bool next) { return actions_.FocusStep(handle_, next ? 1 : -1); }

void TopWindow::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (onPainted) onPainted();
}

void TopWindow::closeEvent(QCloseEvent* e) {
  // The window manager's close is the system menu's Close: the model decides.
  e->ignore();
  if (!applying) actions_.CloseRequested(handle_);
}

void TopWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Move events also come from moves the program makes; `applying` keeps those from being reported
  // as the user's.
  if (!applying) actions_.Moved(handle_);
}

void TopWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Font, style and activation changes arrive here as well, hence the test of the type.
  if (e->type() == QEvent::WindowStateChange && !applying) actions_.StateChanged(handle_);
}

void TopWindow::contextMenuEvent(QContextMenuEvent* e) { actions_.SystemMenuAt(handle_, e->globalPos()); }

// Makes one unshown widget of each kind and drops them all on return; what stays is the work the
// toolkit does once, on first use. A QApplication must exist.
void WarmWidgetKinds() {
  // None of these asks for a font as it is made (an edit field would, laying out its
  // text), so the font configuration's read goes on undisturbed beside it.
  QWidget top;
  // `top` is declared first and so destroyed last: each child has left it by then, and it does not
  // try to delete objects that live on the stack.
  QFrame frame(&top);
  QTabBar tabs(&top);
  QLabel label(&top);
  QPushButton button(&top);
  QListWidget list(&top);
  QComboBox combo(&top);
  QCheckBox check(&top);
}

}  // namespace vk::desktop
