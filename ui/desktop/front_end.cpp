/*
 * Shows the framework's windows as Qt widgets and turns what the user does to them into framework
 * commands. Sync carries state outward: the mirror works through Create, Update and Destroy,
 * natives_ maps each handle to its widget, and new top windows are then placed and shown. User
 * handlers run a command inside Guard and sync afterwards, so the model has the last word on what
 * a widget shows. An exception caught by Guard waits in pending_ until Turn or MessageBox throws
 * it on after Pump. The QApplication must exist before a DesktopFrontEnd is made.
 */
#include "ui/desktop/front_end.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>

#include "platform/framework/dialog_manager.h"
#include "platform/framework/input.h"
#include "platform/framework/wnd.h"
#include "platform/notice.h"
#include "platform/frontend_hooks.h"
#include "ui/mirror/list_view.h"

namespace vk::desktop {
namespace {

using vk::fw::ControlKind;
using vk::mirror::NodeKind;
using vk::mirror::NodeState;

constexpr int kMoveStep = 8;  // pixels an arrow moves the window in the system menu's Move
constexpr char kHandleProperty[] = "vorkaneHandle";

// Both conversions pass the length along, so a zero byte inside a text does not cut it short.
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string Std(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// A caption without its "&" marks ("&&" stays one "&").
QString Caption(const std::string& text) {
  // "&File" gives "File" and "A && B" gives "A & B". A single "&" at the very end stays, as no
  // character follows it.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return Qs(out);
}


// Red is in the low byte: 0x00C08040 gives red 64, green 128 and blue 192.
QColor ColorOf(DWORD rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// Light grey faces with black text, as the program asks of its dialogs.
void DialogColours(QWidget* w) {
  QColor face(192, 192, 192), text(Qt::black), grey(128, 128, 128);
  // The two colours are taken as a pair as soon as either is nonzero, so a program that sets just
  // the background gets text colour 0, which is black.
  if (CWinApp* app = AfxGetApp(); app && (app->dialogBackground || app->dialogText)) {
    face = ColorOf(app->dialogBackground);
    text = ColorOf(app->dialogText);
  }
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, face);
  pal.setColor(QPalette::Button, face);
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::ButtonText, text);
  // A disabled control is drawn grey on the face, as the dialog's own text is not.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    pal.setColor(QPalette::Disabled, role, grey);
  // Base is the fill behind edit fields and lists. Disabled, they take the face colour and blend
  // into the dialog.
  pal.setColor(QPalette::Disabled, QPalette::Base, face);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// Controls that merely show something refuse the focus; other kinds, the owner-drawn button among
// them, accept it. Update asks this before it looks at WS_TABSTOP.
bool TakesFocus(const NodeState& n) {
  switch (n.control) {
    case ControlKind::Static:
    case ControlKind::Frame:
    case ControlKind::GroupBox: return false;
    default: return true;
  }
}

QMessageBox::Icon IconOf(UINT style) {
  // The icon sits in bits 4 to 7 of the style, apart from the button type in the low bits, so the
  // two are read independently.
  switch (style & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Hands every key event of the application to a function first.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(std::function<bool(QObject*, QKeyEvent*)> filter) : filter_(std::move(filter)) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    // True stops the event before its receiver sees it. The type is tested first because the cast
    // holds for key events alone; key releases pass through untouched.
    return e->type() == QEvent::KeyPress && filter_(receiver, static_cast<QKeyEvent*>(e));
  }

 private:
  std::function<bool(QObject*, QKeyEvent*)> filter_;
};

// A question without Cancel has no Escape and no close box: it must be answered.
class QuestionGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // With the close box and Escape both swallowed, the loop in MessageBox ends on a click on Yes
    // or No, on idle running out of steps, or on an exception.
    if (e->type() == QEvent::Close) {
      e->ignore();
      return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
    return false;
  }
};

}  // namespace

QFont DialogFont() {
  // This is a request and not yet a font: where the family is not installed, the sans serif hint
  // steers the match.
  QFont wanted(QStringLiteral("MS Sans Serif"));
  wanted.setPointSize(8);
  wanted.setStyleHint(QFont::SansSerif);
  // The family the font database matched, so every widget uses the same one. The hint
  // stays: with it the font is the very request the match loaded its engine for, which the
  // metrics and the widgets then share where a font without it would load a second one.
  QFont font(QFontInfo(wanted).family());
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DesktopFrontEnd::DesktopFrontEnd() : font_(DialogFont()) {
  // The font comes first, because the dialog units, the tab strip and the status line below are
  // all measured from it. Changing it later would leave those sizes wrong.
  QApplication::setFont(font_);
  // Windows come and go under the program's own loops, so closing the last one must not make the
  // application quit.
  QApplication::setQuitOnLastWindowClosed(false);
  QFontMetrics fm(font_);
  vk::mirror::BaseUnits units =
      vk::mirror::BaseUnitsFromFont(fm.horizontalAdvance(QLatin1String(vk::mirror::kLatinLetters)), fm.height());
  vk::mirror::SheetMetrics metrics;
  {
    // A tab bar that is never shown is asked for its height, so the strip fits the style and font
    // in use.
    QTabBar probe;
    probe.setFont(font_);
    probe.addTab(QStringLiteral("Task:   "));
    metrics.tabStripHeight = probe.sizeHint().height();
  }
  metrics.tabBorder = 2;
  // Six pixels leave room for the sunken panel around the text: a font 13 pixels high gives a line
  // of 19.
  statusHeight_ = fm.height() + 6;
  mirror_ = std::make_unique<vk::mirror::Mirror>(*this, units, metrics);
  // The sink captures this object, so its id is kept for the destructor to remove it.
  noticeSink_ = vk::AddNoticeSink([this](const vk::Notice& n) { ShowNotice(n.text); });
  // If FilterKey throws, Guard keeps the exception, taken stays false and the key goes on to its
  // widget.
  keyFilter_ = std::make_unique<KeyFilter>([this](QObject* receiver, QKeyEvent* e) {
    bool taken = false;
    Guard([&] { taken = FilterKey(receiver, e); });
    return taken;
  });
  qApp->installEventFilter(keyFilter_.get());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect g = screen->geometry();
    // The far edges are passed, not the size: a screen 1920 wide that starts at x 100 gives 2020.
    // The destructor sets both values back to 0.
    vk::fw::SetScreenOverride(g.x() + g.width(), g.y() + g.height());
  }
}

DesktopFrontEnd::~DesktopFrontEnd() {
  // The key filter and the notice sink go first, since both call back into this object. The text
  // windows are held by guarded pointers: one the user has closed is already null, and deleting
  // null does nothing.
  qApp->removeEventFilter(keyFilter_.get());
  vk::RemoveNoticeSink(noticeSink_);
  for (QPointer<QWidget>& text : texts_) delete text.data();
  // The view is a child of the sheet if there was one when it opened, so it goes before the mirror
  // clears the windows.
  delete view_.data();
  mirror_->Clear();
  // A message box shown without a sheet has no parent and is just queued for deletion. Such
  // objects are deleted now, not left to an event loop that may not run again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The override cursor belongs to the whole application and would outlive this object if the wait
  // was never ended.
  if (overrideCursor_) QApplication::restoreOverrideCursor();
  vk::fw::SetScreenOverride(0, 0);
}

// The modal loops -------------------------------------------------------------------

// What a user action throws (the simulated machine going down with the program, say) must
// not unwind through the toolkit's frames: it waits here until the loop that ran the
// action has returned to our own code, which throws it on.
void DesktopFrontEnd::Guard(const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    // The first exception is kept; one thrown while it still waits is dropped.
    if (!pending_) pending_ = std::current_exception();
  }
}

void DesktopFrontEnd::ThrowPending() {
  if (!pending_) return;
  std::exception_ptr e = pending_;
  // Emptied before the throw, so the next loop does not throw the same exception again and Guard
  // can store a new one.
  pending_ = nullptr;
  std::rethrow_exception(e);
}

void DesktopFrontEnd::Pump() {
  // With idle set, Pump handles what is queued and returns, so that idle gets its turn. Without
  // it, Pump sleeps until an event arrives.
  if (idle) QCoreApplication::processEvents(QEventLoop::AllEvents);
  else QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  if (painted_ && firstFrame) {
    // The callback is moved out and cleared before the call, so it runs once even if it leads back
    // into Pump. painted_ is set by the sheet's onPainted.
    auto report = std::move(firstFrame);
    firstFrame = nullptr;
    report();
  }
}

// Does one round of a modal loop. The result is false when the window is still running and idle
// reports that no step is left.
bool DesktopFrontEnd::Turn(CWnd& window) {
  Pump();
  // Pump has returned, so no toolkit frame of this loop is crossed. In a nested loop the throw
  // climbs to the Guard around the action that opened it, which stores it again for the next loop
  // outward.
  ThrowPending();
  // Out of steps, a test closes the window as the user would, as the script driver does.
  return vk::fw::ModalEnded(window) || !idle || idle();
}

int DesktopFrontEnd::MessageBox(const std::string& text, const std::string& caption, UINT style) {
  // Brings the windows up to date first, so the user answers with the current state in view behind
  // the box.
  Sync();
  QMessageBox::StandardButtons buttons;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case 3: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case 5: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: buttons = QMessageBox::Ok; break;
  }
  auto* box = new QMessageBox(IconOf(style), Qs(caption), Qs(text), buttons, SheetWindow());
  box->setWindowModality(Qt::ApplicationModal);
  box->setFont(font_);
  // Boxes of other types keep Escape and the close box. The guard is a child of the box and is
  // deleted with it.
  if ((style & MB_TYPEMASK) == MB_YESNO) box->installEventFilter(new QuestionGuard(box));
  // Zero means that there is no answer yet. The click handler writes to this local by reference,
  // so the box must take no clicks once the function has returned; Close hides it for that reason.
  int result = 0;
  QObject::connect(box, &QMessageBox::buttonClicked, box, [&result, box](QAbstractButton* b) {
    switch (box->standardButton(b)) {
      case QMessageBox::Ok: result = IDOK; break;
      case QMessageBox::Cancel: result = IDCANCEL; break;
      case QMessageBox::Yes: result = IDYES; break;
      case QMessageBox::No: result = IDNO; break;
      case QMessageBox::Retry: result = 4; break;
      default: result = IDCANCEL; break;
    }
  });
  box->show();
  // Done after show, so that the frame size can include the title bar and borders.
  if (QWidget* sheet = SheetWindow()) {
    QRect owner = sheet->frameGeometry(), screen = ScreenArea();
    QSize size = box->frameGeometry().size();
    vk::mirror::Rect r = vk::mirror::CenterOver(size.width(), size.height(),
                                                {owner.x(), owner.y(), owner.width(), owner.height()},
                                                {screen.x(), screen.y(), screen.width(), screen.height()});
    box->move(r.x, r.y);
  }
  box_ = box;
  boxOpen_ = true;
  // A local object does the cleaning up, because the loop below can also be left by an exception
  // from ThrowPending or idle.
  struct Close {
    DesktopFrontEnd& fe;
    QMessageBox* box;
    ~Close() {
      fe.box_ = nullptr;
      fe.boxOpen_ = false;
      box->hide();
      box->deleteLater();
    }
  } close{*this, box};
  while (!result) {
    Pump();
    ThrowPending();
    // When a test runs out of steps, a question counts as answered No and any other box as OK, so
    // no action is confirmed by accident.
    if (!result && idle && !idle()) result = (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  }
  Sync();
  return result;
}

void DesktopFrontEnd::Repaint(CWnd& window) {
  Sync();
  // repaint draws at once, without waiting for the event loop, which may not run while the program
  // is busy.
  if (QWidget* w = Widget(window.m_hWnd)) w->window()->repaint();
}

void DesktopFrontEnd::WaitCursor(int count) {
  // Qt stacks override cursors, so one is set on the first wait and taken off at zero. Counts of
  // 1, 2, 1, 0 set it once and restore it once.
  if (count > 0 && !overrideCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    overrideCursor_ = true;
    // Long work follows: the window shows where it stands first.
    Sync();
    if (QWidget* sheet = SheetWindow()) sheet->repaint();
  } else if (count == 0 && overrideCursor_) {
    QApplication::restoreOverrideCursor();
    overrideCursor_ = false;
  }
}

// Mirroring ----------------------------------------------------------------------------

void DesktopFrontEnd::Sync() {
  // Creating and moving widgets raises events whose handlers may sync again; that inner call
  // returns here. Moved reads the same flag to tell these moves from the user's.
  if (syncing_) return;
  syncing_ = true;
  mirror_->Sync();
  std::vector<HWND_ID> opened;
  // The queue is swapped out before the loop, since Create appends to newTops_ and must not grow
  // the vector being walked.
  opened.swap(newTops_);
  for (HWND_ID top : opened) {
    auto it = natives_.find(top);
    // A window that was created and destroyed again before this point has no entry left.
    if (it == natives_.end()) continue;
    auto* w = static_cast<TopWindow*>(it->second.widget);
    const NodeState* node = mirror_->Find(top);
    w->applying = true;
    if (node->kind == NodeKind::Sheet) {
      PlaceSheet(*node);
      if (node->minimized) w->showMinimized();
      else w->show();
      // Shown, the window knows its frame (where the platform tells it at once).
      CentreIfModelCentred(w);
    } else {
      // A dialog opens centred over the sheet, or over the free screen area if there is none. Its
      // size comes from the model, its position does not.
      QRect owner = SheetWindow() ? SheetWindow()->frameGeometry() : ScreenArea();
      QRect screen = ScreenArea();
      vk::mirror::Rect r = vk::mirror::CenterOver(node->rect.w, node->rect.h,
                                                  {owner.x(), owner.y(), owner.width(), owner.height()},
                                                  {screen.x(), screen.y(), screen.width(), screen.height()});
      w->move(r.x, r.y);
      w->show();
    }
    w->raise();
    w->activateWindow();
    w->applying = false;
    // Labels are tied to their controls after the sync, when the widgets of both exist: a label
    // comes before the control it names.
    ApplyBuddies(top);
    FocusFirst(top);
  }
  // Repeated for the window on top even if none was opened, as a sync can add labels to a window
  // already shown.
  if (CWnd* top = vk::fw::TopmostWindow(); top && top->IsCreated()) ApplyBuddies(top->m_hWnd);
  syncing_ = false;
  RefreshView();
  // Set when CentreIfModelCentred or PlaceSheet put the sheet somewhere other than the model said.
  // It is handled after syncing_ has fallen, so a sync that the report leads to is not turned
  // away.
  if (placePending_) {
    placePending_ = false;
    // The sheet was put back on the screen: the model learns where it is.
    CWnd* top = vk::fw::TopmostWindow();
    QWidget* sheet = SheetWindow();
    if (top && sheet && top->m_hWnd == sheet_) {
      std::string error;
      vk::fw::Report(vk::fw::MoveTo(sheet->x(), sheet->y(), error), error);
    }
  }
}

void DesktopFrontEnd::BuildSheet(TopWindow* w, const NodeState& node) {
  const vk::mirror::SheetLayout& l = node.layout;
  tabFrame_ = new QFrame(w);
  tabFrame_->setFrameShape(QFrame::StyledPanel);
  tabFrame_->setFrameShadow(QFrame::Raised);
  // tabBox includes the strip, so the frame starts below the strip and is shorter by its height: a
  // box of 300 with a strip of 24 leaves 276.
  tabFrame_->setGeometry(l.tabBox.x, l.tabStrip.Bottom(), l.tabBox.w, l.tabBox.h - l.tabStrip.h);
  tabBar_ = new QTabBar(w);
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  // Keys change pages through DecideDialogKey and TabChosen, so the tab bar itself takes no focus.
  tabBar_->setFocusPolicy(Qt::NoFocus);
  tabBar_->setGeometry(l.tabStrip.x, l.tabStrip.y, l.tabStrip.w, l.tabStrip.h);
  QObject::connect(tabBar_, &QTabBar::currentChanged, w, [this](int index) { TabChosen(index); });
  status_ = new QLabel(w);
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  // The status line lies below the area the model laid out, so no control shifts to make room; the
  // window is made that much higher instead.
  status_->setGeometry(0, l.height, l.width, statusHeight_);
  status_->setTextFormat(Qt::PlainText);
  Qt::WindowFlags flags = w->windowFlags() | Qt::MSWindowsFixedSizeDialogHint;
  if (node.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  // Changing the flags hides a window that is already visible, so it is done here, before Sync
  // first shows it.
  w->setWindowFlags(flags);
  w->setFixedSize(l.width, l.height + statusHeight_);
}

void DesktopFrontEnd::Create(const NodeState& node) {
  QWidget* w = nullptr;
  HWND_ID top = node.handle;
  if (node.parent) {
    auto parent = natives_.find(node.parent);
    // A parent has to be created before its children: a node whose parent has no widget is
    // skipped. The top window is inherited from the parent's entry.
    if (parent == natives_.end()) return;
    top = parent->second.top;
  }
  QWidget* parentWidget = node.parent ? natives_[node.parent].widget : nullptr;
  switch (node.kind) {
    case NodeKind::Sheet:
    case NodeKind::Dialog: {
      bool dialog = node.kind == NodeKind::Dialog;
      auto* t = new TopWindow(*this, node.handle, dialog);
      // The flags are passed on because setParent without them would turn the dialog into a plain
      // child inside the sheet.
      if (dialog && SheetWindow()) t->setParent(SheetWindow(), t->windowFlags());
      t->setFont(font_);
      DialogColours(t);
      if (dialog) {
        t->setWindowModality(Qt::ApplicationModal);
        t->setFixedSize(node.rect.w, node.rect.h);
      } else {
        sheet_ = node.handle;
        BuildSheet(t, node);
        t->onPainted = [this] { painted_ = true; };
      }
      // Handlers here keep the handle and not the node, which belongs to the mirror and may be
      // gone when they run. They look it up again.
      HWND_ID h = node.handle;
      auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), t);
      QObject::connect(menuKey, &QShortcut::activated, t, [this, h, t] { SystemMenuAt(h, t->mapToGlobal(QPoint(0, 0))); });
      // Queued and not shown yet: the children are created after their window, and Sync shows it
      // when they are in place.
      newTops_.push_back(node.handle);
      w = t;
      break;
    }
    case NodeKind::Page: {
      w = new QWidget(parentWidget);
      break;
    }
    case NodeKind::Control: {
      switch (node.control) {
        case ControlKind::Static: {
          auto* label = new QLabel(parentWidget);
          label->setWordWrap(true);
          label->setAlignment(((node.style & 0x0F) == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
          w = label;
          break;
        }
        case ControlKind::Frame: {
          auto* frame = new QFrame(parentWidget);
          frame->setFrameShape(QFrame::Box);
          frame->setLineWidth(1);
          w = frame;
          break;
        }
        case ControlKind::GroupBox: w = new GroupBox(*this, node.handle, parentWidget); break;
        case ControlKind::PushButton: w = new PushButton(*this, node.handle, parentWidget); break;
        case ControlKind::OwnerDraw: {
          auto* logo = new LogoButton(node.handle, parentWidget);
          logo->SetPicture(node.text);
          HWND_ID h = node.handle;
          QObject::connect(logo, &QAbstractButton::clicked, logo, [this, h] { Click(h); });
          w = logo;
          break;
        }
        case ControlKind::CheckBox: w = new CheckBox(*this, node.handle, parentWidget); break;
        case ControlKind::Edit: {
          auto* edit = new QLineEdit(parentWidget);
          HWND_ID h = node.handle;
          // textEdited reports typing but not setText, so text written by Update does not come
          // back as user input.
          QObject::connect(edit, &QLineEdit::textEdited, edit, [this, h](const QString& text) { Typed(h, Std(text)); });
          w = edit;
          break;
        }
        case ControlKind::ListBox: w = new ListBox(*this, node.handle, parentWidget); break;
        case ControlKind::ComboBox: w = new ComboBox(*this, node.handle, parentWidget); break;
      }
      break;
    }
  }
  if (!w) return;
  // FocusedControl reads this property to get from the focused widget back to the model's control.
  w->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(node.handle)));
  // The entry must exist before Update, which looks the widget up by handle. The mask ~0u marks
  // everything as changed, so the new widget is filled in completely.
  natives_[node.handle] = Native{w, top};
  Update(node, ~0u);
}

void DesktopFrontEnd::Update(const NodeState& node, unsigned changes) {
  using namespace vk::mirror;
  auto it = natives_.find(node.handle);
  if (it == natives_.end()) return;
  QWidget* w = it->second.widget;
  // State written to a widget must not look like a user action. Unblock restores the earlier
  // setting on each way out of the function.
  const bool blocked = w->blockSignals(true);
  struct Unblock {
    QWidget* w;
    bool was;
    ~Unblock() { w->blockSignals(was); }
  } unblock{w, blocked};

  if (node.kind == NodeKind::Sheet || node.kind == NodeKind::Dialog) {
    auto* t = static_cast<TopWindow*>(w);
    // A title bar would show the "&" marks as they are, so they are taken out. Control texts keep
    // theirs, which Qt reads as mnemonics.
    if (changes & kText) t->setWindowTitle(Caption(node.text));
    if (changes & kEnabled) t->setEnabled(node.enabled);
    if (node.kind == NodeKind::Sheet) {
      if (changes & kTabs) {
        // The block on the window does not cover its children, so the tab bar needs its own.
        // Otherwise removing and adding tabs would call TabChosen for pages the user never picked.
        const bool tabsBlocked = tabBar_->blockSignals(true);
        while (tabBar_->count() > 0) tabBar_->removeTab(0);
        for (const std::string& label : node.tabs) tabBar_->addTab(Qs(label));
        tabBar_->blockSignals(tabsBlocked);
      }
      // Rebuilding the tabs changes the current index, so the active tab is set again along with
      // them.
      if (changes & (kTabs | kActiveTab)) {
        const bool tabsBlocked = tabBar_->blockSignals(true);
        tabBar_->setCurrentIndex(node.activeTab);
        tabBar_->blockSignals(tabsBlocked);
      }
      // A sheet not yet shown is placed by Sync, and a minimised one has no place on the screen to
      // update.
      if ((changes & kGeometry) && !node.minimized && t->isVisible()) PlaceSheet(node);
      if ((changes & kMinimized) && t->isVisible()) {
        // Marks the change as coming from this side and not from the user.
        t->applying = true;
        if (node.minimized) t->showMinimized();
        else t->showNormal();
        t->applying = false;
      }
    }
    return;
  }

  if (changes & kGeometry) {
    QRect r(node.rect.x, node.rect.y, std::max(1, node.rect.w), std::max(1, node.rect.h));
    // The height given to a combo box in a dialog commonly includes its dropped list. The closed
    // box takes the larger of Qt's own height and 12 dialog units.
    if (node.kind == NodeKind::Control && node.control == ControlKind::ComboBox)
      r.setHeight(std::max(w->sizeHint().height(), DluToY(12, mirror_->Units())));
    w->setGeometry(r);
  }
  if (changes & kEnabled) w->setEnabled(node.enabled);
  if (changes & kVisible) w->setVisible(node.visible);
  if (node.kind == NodeKind::Page) return;

  if (changes & kStyle) {
    // Without WS_TABSTOP a control can still be clicked into, but Tab passes it by.
    if (TakesFocus(node)) w->setFocusPolicy((node.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    else w->setFocusPolicy(Qt::NoFocus);
  }
  switch (node.control) {
    case ControlKind::Static:
      if (changes & kText) static_cast<QLabel*>(w)->setText(Qs(node.text));
      break;
    case ControlKind::GroupBox:
      if (changes & kText) static_cast<QGroupBox*>(w)->setTitle(Qs(node.text));
      break;
    case ControlKind::PushButton:
      if (changes & kText) static_cast<QPushButton*>(w)->setText(Qs(node.text));
      if (changes & kStyle) static_cast<QPushButton*>(w)->setDefault(node.isDefault);
      break;
    case ControlKind::OwnerDraw:
      if (changes & kText) static_cast<LogoButton*>(w)->SetPicture(node.text);
      break;
    case ControlKind::CheckBox:
      if (changes & kText) static_cast<QCheckBox*>(w)->setText(Qs(node.text));
      if (changes & kCheck)
        static_cast<QCheckBox*>(w)->setCheckState(node.check == 1 ? Qt::Checked
                                                  : node.check == 2 ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
      break;
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (changes & kStyle) {
        // A limit of zero or less means none was set; 32767 is QLineEdit's own default.
        edit->setMaxLength(node.limit > 0 ? node.limit : 32767);
        edit->setReadOnly(node.readOnly);
      }
      if (changes & kText) {
        QString text = Qs(node.text);
        // setText moves the caret to the end even if the text is the same, so equal text is left
        // alone. Otherwise the caret is put back, limited to the new length: from 7 in a text now
        // 4 long it goes to 4.
        if (edit->text() != text) {
          int caret = edit->cursorPosition();
          edit->setText(text);
          edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
        }
      }
      break;
    }
    case ControlKind::ListBox: {
      auto* list = static_cast<ListBox*>(w);
      if (changes & kStyle) {
        list->extended = node.extended;
        list->Delegate()->SetStops(node.tabStops, mirror_->Units());
        list->viewport()->update();
      }
      if (changes & (kItems | kStyle)) {
        QStringList items;
        items.reserve(static_cast<qsizetype>(node.items.size()));
        for (const std::string& item : node.items) items << Qs(item);
        // The delegate measures the entries after its tab stops are set and before the list gets
        // them, because the list may ask for row sizes as soon as they arrive. If just the style
        // changed, the entries stay and are laid out again.
        list->Delegate()->Measure(items, list->font());
        if (changes & kItems) {
          list->clear();
          list->addItems(items);
        } else {
          list->doItemsLayout();
        }
      }
      if (changes & (kItems | kSelection)) {
        // The rows are collected and applied in one step that replaces the old selection. Flags of
        // 1, 0, 1 select rows 0 and 2 in an extended list; a single-choice list ignores the flags'
        // values and takes curSel.
        QItemSelection selection;
        for (size_t i = 0; i < node.selected.size(); ++i) {
          bool on = node.extended ? node.selected[i] != 0 : static_cast<int>(i) == node.curSel;
          if (!on) continue;
          QModelIndex at = list->model()->index(static_cast<int>(i), 0);
          selection.select(at, at);
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The current row is separate from the selection. NoUpdate moves it without disturbing the
        // rows just selected, and an index out of range, such as -1, leaves no current row.
        int current = node.extended ? node.caret : node.curSel;
        if (current >= 0 && current < list->count()) {
          list->selectionModel()->setCurrentIndex(list->model()->index(current, 0), QItemSelectionModel::NoUpdate);
          list->scrollToItem(list->item(current));
        } else {
          list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
      }
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      if (changes & kItems) {
        combo->clear();
        for (const std::string& item : node.items) combo->addItem(Qs(item));
      }
      // Adding the first entry to an empty combo box makes it current, so curSel is written again
      // after the entries; -1 shows none.
      if (changes & (kItems | kSelection)) combo->setCurrentIndex(node.curSel);
      break;
    }
    case ControlKind::Frame:
      break;
  }
}

void DesktopFrontEnd::Destroy(HWND_ID handle) {
  auto it = natives_.find(handle);
  if (it == natives_.end()) return;
  QWidget* w = it->second.widget;
  // The entry goes before the widget, so a handler set off by hiding or deleting it finds nothing
  // under this handle.
  natives_.erase(it);
  // The tab bar, frame and status line are children of the sheet and are deleted with it, so the
  // pointers to them are cleared here.
  if (handle == sheet_) {
    sheet_ = 0;
    tabBar_ = nullptr;
    tabFrame_ = nullptr;
    status_ = nullptr;
  }
  if (auto* t = dynamic_cast<TopWindow*>(w)) t->applying = true;
  // A window is gone only after its modal run has returned, so none of its widgets'
  // handlers is running: it can go at once (its children went before it).
  w->hide();
  delete w;
}

// A widget can already show what the user did although the model refused it. The mirror would then
// see no change to send, so the model's state is written again. If a page refuses to be left, for
// instance, the tab bar returns to the active tab.
void DesktopFrontEnd::Reapply(HWND_ID handle) {
  using namespace vk::mirror;
  if (const NodeState* node = mirror_->Find(handle)) Update(*node, kText | kSelection | kCheck | kEnabled);
  if (const NodeState* sheet = mirror_->Find(sheet_)) Update(*sheet, kActiveTab);
}

void DesktopFrontEnd::ApplyBuddies(HWND_ID top) {
  CWnd* window = vk::fw::OpenWindow(top);
  if (!window) return;
  for (HWND_ID h : mirror_->TabOrder(top)) {
    const NodeState* node = mirror_->Find(h);
    if (!node || node->control != ControlKind::Static || !vk::fw::ParseMnemonic(node->text).letter) continue;
    CWnd* label = vk::fw::OpenWindow(h);
    CWnd* buddy = label ? vk::fw::ControlAfter(*window, *label) : nullptr;
    // Qt treats "&" in a label as a mnemonic when the label has a buddy. If no control follows, a
    // buddy set earlier is removed.
    if (auto* w = static_cast<QLabel*>(Widget(h))) w->setBuddy(buddy ? Widget(buddy->m_hWnd) : nullptr);
  }
}

bool DesktopFrontEnd::FocusOn(const CWnd* control, Qt::FocusReason reason) {
  QWidget* w = control ? Widget(control->m_hWnd) : nullptr;
  if (!w) return false;
  w->setFocus(reason);
  return true;
}

CWnd* DesktopFrontEnd::FocusedControl() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  // A focused widget that Create did not make has no such property and counts as no control.
  QVariant handle = focus->property(kHandleProperty);
  return handle.isValid() ? vk::fw::OpenWindow(static_cast<HWND_ID>(handle.toULongLong())) : nullptr;
}

void DesktopFrontEnd::FocusFirst(HWND_ID top) {
  if (CWnd* window = vk::fw::OpenWindow(top)) FocusOn(vk::fw::StepFocus(*window, nullptr, 1), Qt::OtherFocusReason);
}

QRect DesktopFrontEnd::ScreenArea() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

void DesktopFrontEnd::CentreIfModelCentred(TopWindow* w) {
  // The model centres its own size; the real font gives the window another, so a sheet
  // without a stored position is centred again at the size it has here.
  CPropertySheet* sheet = vk::fw::ActiveSheet();
  if (!sheet) return;
  CRect r = sheet->Rect();
  int sw = 0, sh = 0;
  vk::fw::ScreenSize(sw, sh);
  // On a screen 1024 wide a sheet of 400 is centred at 312, and one wider than the screen starts
  // at 0. A sheet standing anywhere else was placed on purpose and is left there.
  int x = std::max(0, std::min((sw - r.Width()) / 2, sw - r.Width()));
  int y = std::max(0, std::min((sh - r.Height()) / 2, sh - r.Height()));
  if (r.left != x || r.top != y) return;
  QSize size = w->isVisible() ? w->frameGeometry().size() : w->size();
  QRect screen = ScreenArea();
  vk::mirror::Rect c = vk::mirror::CenterOver(size.width(), size.height(), {0, 0, sw, sh},
                                              {screen.x(), screen.y(), screen.width(), screen.height()});
  if (c.x == r.left && c.y == r.top) return;
  w->move(c.x, c.y);
  placePending_ = true;
}

void DesktopFrontEnd::PlaceSheet(const NodeState& node) {
  auto it = natives_.find(node.handle);
  if (it == natives_.end()) return;
  auto* w = static_cast<TopWindow*>(it->second.widget);
  // Until the window has been shown its frame is not known, so the bare size has to do.
  QSize frame = w->isVisible() ? w->frameGeometry().size() : w->size();
  QRect screen = ScreenArea();
  vk::mirror::Rect wanted{node.rect.x, node.rect.y, frame.width(), frame.height()};
  vk::mirror::Rect placed =
      vk::mirror::PlaceOnScreen(wanted, {screen.x(), screen.y(), screen.width(), screen.height()});
  w->applying = true;
  w->move(placed.x, placed.y);
  w->applying = false;
  // The model asked for a place that is not usable on this screen; Sync tells it the real one
  // afterwards.
  if (!(placed == wanted)) placePending_ = true;
}

QWidget* DesktopFrontEnd::ShowText(const std::string& title, const std::string& text) {
  auto* view = new QPlainTextEdit;
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  view->setFont(fixed);
  view->setPlainText(Qs(text));
  view->setWindowTitle(Qs(title));
  QFontMetrics fm(fixed);
  view->resize(fm.horizontalAdvance(QString(82, QLatin1Char('M'))), fm.lineSpacing() * 32);
  // Text windows delete themselves when closed and leave null pointers behind, which are dropped
  // before the new one is added.
  texts_.erase(std::remove_if(texts_.begin(), texts_.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
               texts_.end());
  texts_.emplace_back(view);
  view->show();
  return view;
}

ListViewWindow* DesktopFrontEnd::OpenView(HWND_ID list) {
  CWnd* model = vk::fw::OpenWindow(list);
  if (!model || model->ControlType() != vk::fw::ControlKind::ListBox || !mirror_->Find(list)) return nullptr;
  // One list view is open at a time, so the earlier one goes first. If it is already deleted, the
  // guarded pointer is null.
  delete view_.data();
  std::string title = vk::mirror::ListViewTitle(*model);
  view_ = new ListViewWindow(Qs(title.empty() ? "Vorkane" : title), font_, SheetWindow(), describeEntry);
  viewed_ = list;
  // Choosing an entry in the view acts as a plain click on the same row of the real list.
  view_->chosen = [this](int index) { ListPress(viewed_, index, false, false); };
  RefreshView();
  view_->show();
  view_->activateWindow();
  view_->Table()->setFocus();
  return view_;
}

void DesktopFrontEnd::RefreshView() {
  if (!view_) return;
  const NodeState* node = mirror_->Find(viewed_);
  bool shown = node && vk::fw::Reachable(viewed_);
  // Walks from the list up through its parents; the first hidden one ends the loop with shown
  // false.
  for (CWnd* w = vk::fw::OpenWindow(viewed_); shown && w; w = w->GetParent()) shown = w->IsWindowVisible();
  if (!shown) {
    // The list went (its page was left, its window closed or covered): so does its view.
    view_->close();
    return;
  }
  view_->SetEntries(node->items, node->curSel);
}

// Lookups ---------------------------------------------------------------------------------

QWidget* DesktopFrontEnd::Widget(HWND_ID handle) const {
  auto it = natives_.find(handle);
  return it == natives_.end() ? nullptr : it->second.widget;
}

QWidget* DesktopFrontEnd::Control(int id) const {
  CWnd* c = vk::fw::FindControl(id);
  return c ? Widget(c->m_hWnd) : nullptr;
}

QWidget* DesktopFrontEnd::SheetWindow() const { return Widget(sheet_); }

void DesktopFrontEnd::ShowNotice(const std::string& text) {
  // A notice that comes while there is no sheet is dropped. The tooltip gives the full text where
  // the line is too narrow for it.
  if (status_) {
    status_->setText(Qs(text));
    status_->setToolTip(Qs(text));
  }
}

// User actions ----------------------------------------------------------------------------

void DesktopFrontEnd::After(HWND_ID handle) {
  // Sync shows what the command changed, then the touched widget is set back to the model's state.
  // The command may have destroyed that control, in which case Reapply finds no node for it.
  // Handle 0 means that no single control was touched.
  Sync();
  if (handle) Reapply(handle);
}

void DesktopFrontEnd::Click(HWND_ID control) {
  Guard([&] {
    // A control that cannot be reached gets no command, but After still runs and undoes whatever
    // the widget already shows of the click.
    if (Reachable(control)) {
      std::string error;
      vk::fw::Report(vk::fw::Click(IdOf(control), error), error);
    }
    After(control);
  });
}

void DesktopFrontEnd::ListPress(HWND_ID list, int item, bool ctrl, bool shift) {
  Guard([&] {
    if (Reachable(list)) {
      const NodeState* node = mirror_->Find(list);
      std::string error;
      int id = IdOf(list);
      bool ok;
      // With both keys held, Ctrl wins. A list that is not extended ignores both and simply
      // selects the row.
      if (ctrl && node->extended) ok = vk::fw::Toggle(id, item, error);
      else if (shift && node->extended) ok = vk::fw::ExtendTo(id, item, error);
      else ok = vk::fw::Select(id, item, error);
      vk::fw::Report(ok, error);
    }
    After(list);
  });
}

void DesktopFrontEnd::ListDoubleClick(HWND_ID list, int item) {
  Guard([&] {
    if (Reachable(list)) {
      std::string error;
      vk::fw::Report(vk::fw::SecondClick(IdOf(list), item, error), error);
    }
    After(list);
  });
}

void DesktopFrontEnd::ListKey(HWND_ID list, const vk::fw::ListKeyAction& action) {
  Guard([&] {
    if (Reachable(list)) {
      std::string error;
      vk::fw::Report(vk::fw::DoListKey(IdOf(list), action, error), error);
    }
    // After comes first because it sets the current row from the model and would overwrite the one
    // set below. The widget is then looked up again, as the action may have removed it.
    After(list);
    // The focus rectangle follows the key, also where the selection did not move.
    if (auto* w = static_cast<ListBox*>(Widget(list)); w && action.item >= 0 && action.item < w->count())
      w->setCurrentRow(action.item, QItemSelectionModel::NoUpdate);
  });
}

void DesktopFrontEnd::ComboPick(HWND_ID combo, int item) {
  Guard([&] {
    const NodeState* node = mirror_->Find(combo);
    // Picking the entry that is already current sends no command, so the program does not see a
    // change that is none.
    if (Reachable(combo) && node && item != node->curSel) {
      std::string error;
      vk::fw::Report(vk::fw::Select(IdOf(combo), item, error), error);
    }
    After(combo);
  });
}

void DesktopFrontEnd::Typed(HWND_ID edit, const std::string& text) {
  Guard([&] {
    if (Reachable(edit)) {
      std::string error;
      // The whole text is sent, not the single key. If the model alters or refuses it, After
      // writes the model's text back into the field.
      vk::fw::Report(vk::fw::Type(IdOf(edit), text, error), error);
    }
    After(edit);
  });
}

void DesktopFrontEnd::Letter(HWND_ID control) {
  Guard([&] {
    const NodeState* node = mirror_->Find(control);
    CWnd* top = vk::fw::TopmostWindow();
    if (!node || !top || !Reachable(control)) return;
    vk::fw::MnemonicTarget target = vk::fw::FindMnemonic(*top, vk::fw::ParseMnemonic(node->text).letter);
    if (!target.control) return;
    // The focus goes to the control FindMnemonic names, which need not be the one passed in. It is
    // clicked as well when the target asks for a press.
    FocusOn(target.control, Qt::ShortcutFocusReason);
    if (target.press) Click(target.control->m_hWnd);
  });
}

bool DesktopFrontEnd::FocusStep(HWND_ID window, int step) {
  CWnd* top = vk::fw::TopmostWindow();
  // A window covered by another does not move the focus.
  if (!top || top->m_hWnd != window) return false;
  return FocusOn(vk::fw::StepFocus(*top, FocusedControl(), step), Qt::TabFocusReason);
}

void DesktopFrontEnd::TabChosen(int index) {
  Guard([&] {
    if (Reachable(sheet_)) {
      std::string error;
      vk::fw::Report(vk::fw::ActivateTabIndex(index, error), error);
    }
    // If the page could not be changed, this puts the tab bar back on the model's active page.
    After(sheet_);
    // The focus leaves a page that is no longer shown for the first control of the new one.
    QWidget* focus = QApplication::focusWidget();
    if ((!focus || !focus->isVisible()) && sheet_) FocusFirst(sheet_);
  });
}

bool DesktopFrontEnd::TopKey(HWND_ID window, QKeyEvent* e) {
  bool handled = false;
  Guard([&] { handled = HandleTopKey(window, e); });
  return handled;
}

// Sees a key press before the widget it is meant for, and takes the keys that the widget might use
// up itself: page changes, F3 on a list, and everything during a keyboard move. False lets the key
// go its normal way.
bool DesktopFrontEnd::FilterKey(QObject* receiver, QKeyEvent* e) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  // Receivers that are not widgets, and windows such as those of ShowText, keep their keys.
  auto* t = widget ? dynamic_cast<TopWindow*>(widget->window()) : nullptr;
  if (!t || !Reachable(t->Handle())) return false;
  if (moving_) return MoveKey(t, e);
  bool known = false;
  vk::fw::KeyEvent k = KeyOf(*e, known);
  CWnd* top = vk::fw::TopmostWindow();
  if (!known || !top) return false;
  if (k.key == vk::fw::KeyCode::F3 && !k.alt && !k.ctrl && !k.shift) {
    CWnd* focus = FocusedControl();
    if (!focus || focus->ControlType() != vk::fw::ControlKind::ListBox) return false;
    OpenView(focus->m_hWnd);
    return true;
  }
  vk::fw::DialogCommand command = vk::fw::DecideDialogKey(k, *top, FocusedControl());
  if (command.kind != vk::fw::DialogCommand::PageStep && command.kind != vk::fw::DialogCommand::PageIndex)
    return false;
  // A negative page means the command leads nowhere; the key is still taken, so no widget acts on
  // it.
  if (int page = vk::fw::PageFor(command); page >= 0) TabChosen(page);
  return true;
}

bool DesktopFrontEnd::MoveKey(TopWindow* t, QKeyEvent* e) {
  // The arrows move the window and reach no control; Enter keeps the place, Escape goes back.
  QPoint p = t->pos();
  switch (e->key()) {
    case Qt::Key_Left: p.rx() -= kMoveStep; break;
    case Qt::Key_Right: p.rx() += kMoveStep; break;
    case Qt::Key_Up: p.ry() -= kMoveStep; break;
    case Qt::Key_Down: p.ry() += kMoveStep; break;
    // Arrows move the window at once, so Enter has nothing left to do, while Escape goes on to the
    // move below. From x 100, two presses of Right give 116 and Escape gives 100 again.
    case Qt::Key_Escape: p = moveOrigin_; moving_ = false; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: moving_ = false; return true;
    default: return true;
  }
  t->move(p);
  return true;
}

bool DesktopFrontEnd::HandleTopKey(HWND_ID window, QKeyEvent* e) {
  if (!Reachable(window)) return false;
  auto* t = static_cast<TopWindow*>(Widget(window));
  bool known = false;
  vk::fw::KeyEvent k = KeyOf(*e, known);
  CWnd* top = vk::fw::TopmostWindow();
  if (!known || !top) return false;
  using Command = vk::fw::DialogCommand;
  CWnd* focus = FocusedControl();
  Command command = vk::fw::DecideDialogKey(k, *top, focus);
  switch (command.kind) {
    case Command::Press:
    // These two leave the switch so that After shows what the command changed. The other cases
    // return, since they move the focus, open the menu or call handlers that sync themselves.
    case Command::WindowKey: vk::fw::Dispatch(command); break;
    case Command::SystemMenu: SystemMenuAt(window, t->mapToGlobal(QPoint(0, 0))); return true;
    case Command::PageStep:
    case Command::PageIndex:
      if (int page = vk::fw::PageFor(command); page >= 0) TabChosen(page);
      return true;
    case Command::GroupStep: FocusOn(vk::fw::StepGroup(*top, focus, command.step), Qt::TabFocusReason); return true;
    case Command::FocusStep: return FocusStep(window, command.step);
    case Command::Letter: {
      vk::fw::MnemonicTarget target = vk::fw::FindMnemonic(*top, command.letter);
      // False reports the key as unused when no control answers to the letter.
      if (!target.control) return false;
      FocusOn(target.control, Qt::ShortcutFocusReason);
      if (!target.press) return true;
      Click(target.control->m_hWnd);
      return true;
    }
    case Command::None: return false;
  }
  After(0);
  return true;
}

void DesktopFrontEnd::CloseRequested(HWND_ID window) {
  Guard([&] {
    if (!Reachable(window)) return;
    std::string error;
    // The widget is not closed here. The model decides, and the window goes when a sync finds it
    // ended, so the program can keep it open.
    vk::fw::Report(vk::fw::SysCommand(SC_CLOSE, error), error);
    After(0);
  });
}

void DesktopFrontEnd::Moved(HWND_ID window) {
  Guard([&] {
    // Moves made during a sync come from the model and need no report.
    if (window != sheet_ || syncing_) return;
    const NodeState* node = mirror_->Find(window);
    CWnd* top = vk::fw::TopmostWindow();
    QWidget* w = Widget(window);
    if (!node || node->minimized || !top || top->m_hWnd != window || !w || w->isMinimized()) return;
    // Where the widget already stands at the model's position there is nothing to tell, which also
    // ends the echo of a move just reported.
    if (w->x() == node->rect.x && w->y() == node->rect.y) return;
    std::string error;
    vk::fw::Report(vk::fw::MoveTo(w->x(), w->y(), error), error);
    Sync();
  });
}

void DesktopFrontEnd::StateChanged(HWND_ID window) {
  Guard([&] {
    if (window != sheet_ || !Reachable(window)) return;
    const NodeState* node = mirror_->Find(window);
    QWidget* w = Widget(window);
    // Acts when the window and the model disagree, so a change that Update made itself does not
    // return as a command.
    if (!node || !w || w->isMinimized() == node->minimized) return;
    std::string error;
    vk::fw::Report(vk::fw::SysCommand(w->isMinimized() ? SC_MINIMIZE : SC_RESTORE, error), error);
    After(0);
  });
}

void DesktopFrontEnd::SystemMenuAt(HWND_ID window, const QPoint& global) {
  // While one menu is open no second one is opened.
  if (!Reachable(window) || menu_) return;
  const NodeState* node = mirror_->Find(window);
  if (!node || node->menu.empty()) return;
  auto* menu = new QMenu(Widget(window));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(font_);
  // The command runs after the menu has finished with its click: what it opens runs a
  // loop of its own, in which the closed menu is deleted.
  auto choose = [this, window](unsigned command) {
    QMetaObject::invokeMethod(qApp, [this, window, command] { ChooseCommand(window, command); }, Qt::QueuedConnection);
  };
  for (const vk::mirror::MenuItem& item : node->menu) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    unsigned command = item.command;
    QObject::connect(menu->addAction(Qs(item.text)), &QAction::triggered, menu, [choose, command] { choose(command); });
    // The framework keeps only Move and Close; the minimise box's command is offered too.
    if (command == SC_MOVE && node->kind == NodeKind::Sheet && (node->style & WS_MINIMIZEBOX))
      QObject::connect(menu->addAction(QStringLiteral("Mi&nimize")), &QAction::triggered, menu,
                       [choose] { choose(SC_MINIMIZE); });
  }
  menu_ = menu;
  // popup returns at once instead of running a loop of its own, so the menu's events are handled
  // by the loop already running.
  menu->popup(global);
}

void DesktopFrontEnd::ChooseCommand(HWND_ID window, unsigned command) {
  Guard([&] {
    // The command was queued, so the window may have been closed or covered since it was chosen.
    if (!Reachable(window)) return;
    // Windows keeps the low four bits of a system command for its own use, so they are masked off:
    // 0xF012 counts as 0xF010, which is SC_MOVE.
    if ((command & 0xFFF0) == SC_MOVE) {
      // Move is not sent to the model. It starts a mode in which FilterKey gives the keys to
      // MoveKey until Enter or Escape, and the starting place is kept for Escape.
      moving_ = true;
      moveOrigin_ = Widget(window)->pos();
      return;
    }
    std::string error;
    vk::fw::Report(vk::fw::SysCommand(command, error), error);
    After(0);
  });
}

// Running the program ---------------------------------------------------------------------

int Run(const std::function<void()>& program, const std::function<void(DesktopFrontEnd&)>& setUp) {
  DesktopFrontEnd frontEnd;
  // Runs before the program starts, so callbacks such as idle and firstFrame can be in place for
  // the first window.
  if (setUp) setUp(frontEnd);
  vk::FrontEndHooks hooks;
  hooks.clipboardText = [](const std::string& text) { QGuiApplication::clipboard()->setText(Qs(text)); };
  hooks.terminal = false;
  hooks.desktop = true;
  // The hook refers to the local front end and must not be called after Run has returned.
  hooks.showText = [&frontEnd](const std::string& title, const std::string& text) { frontEnd.ShowText(title, text); };
  vk::fw::RunAsUser(frontEnd, hooks, program);
  return 0;
}

}  // namespace vk::desktop
