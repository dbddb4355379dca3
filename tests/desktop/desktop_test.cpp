// The desktop window against the window model: real widgets, real events.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QContextMenuEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <sstream>

#include "platform/notice.h"
#include "tests/desktop/desktop_fixture.h"
#include "ui/desktop/widgets.h"
#include "ui/mirror/geometry.h"
#include "ui/mirror/list_view.h"
#include "ui/script/script_driver.h"

namespace vk::desktoptest {
namespace {

std::string Sel(const CListBox* list) {
  std::string out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->ItemSelected(i)) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out.empty() ? "-" : out;
}

const fw::ControlTemplate& TemplateOf(int dialog, int id) {
  for (const auto& c : res::FindDialog(dialog)->controls)
    if (c.id == id) return c;
  throw std::runtime_error("no control");
}

TEST_F(DesktopTest, TabsSwitchPagesInTheModel) {
  Do([&] {
    QTabBar* bar = fe->TabBar();
    ASSERT_EQ(bar->count(), 5);
    const char* labels[] = {"Task:   ", "System: ", "Config: ", "Options:", "Compare:"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->tabText(i).toStdString(), labels[i]);
    EXPECT_EQ(fe->SheetWindow()->windowTitle(), "Vorkane");
    ExpectMirrored();
    ClickTab(1);
    EXPECT_EQ(fw::ActiveSheet()->GetActiveIndex(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_GT(Model<CListBox>(1030)->GetCount(), 0);
    ExpectMirrored();
    QTest::keyClick(fe->SheetWindow(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(fw::ActiveSheet()->GetActiveIndex(), 2);
    EXPECT_EQ(bar->currentIndex(), 2);
    ExpectMirrored();
  });
  EXPECT_EQ(Run(), IDCANCEL);
}

// The arithmetic under the window's geometry, against pixels worked out by hand: base units
// of 6 x 13 make a dialog unit 1.5 pixels across and 1.625 down, so every rounding shows.
TEST(MirrorGeometry, DialogUnitsTabStopsAndPlacementInPixels) {
  const mirror::BaseUnits units{6, 13};
  // x 5 -> 7.5 -> 8, y 7 -> 11.375 -> 11; the right edge 55 -> 82.5 -> 83, the bottom 21
  // -> 34.125 -> 34: the size is what lies between the rounded edges.
  EXPECT_EQ((mirror::Rect{8, 11, 75, 23}), mirror::DluRect(5, 7, 50, 14, units));
  EXPECT_EQ((mirror::Rect{0, 0, 3, 2}), mirror::DluRect(0, 0, 2, 1, units));
  // One unit at (1, 1) spans 1.5 to 3 across and 1.625 to 3.25 down: 2 to 3, 2 to 3. So
  // two controls side by side share their edge, neither gap nor overlap.
  EXPECT_EQ((mirror::Rect{2, 2, 1, 1}), mirror::DluRect(1, 1, 1, 1, units));
  EXPECT_EQ(mirror::DluRect(0, 0, 1, 1, units).Right(), mirror::DluRect(1, 0, 1, 1, units).x);
  // Stops at 10 and 24 dialog units are 15 and 36 pixels; after the last, every 32 units
  // (48 pixels) from it; without stops, every 48 pixels from the start.
  const std::vector<int> stops{10, 24};
  const struct {
    int x, next;
  } tabs[] = {{0, 15}, {14, 15}, {15, 36}, {35, 36}, {36, 84}, {83, 84}, {84, 132}};
  for (const auto& t : tabs) EXPECT_EQ(t.next, mirror::NextTabStop(stops, t.x, units)) << t.x;
  EXPECT_EQ(48, mirror::NextTabStop({}, 0, units));
  EXPECT_EQ(96, mirror::NextTabStop({}, 48, units));
  // On a screen of 1024 x 768 at (100, 50): a window partly off an edge is moved onto it,
  // one larger than the screen goes to its top-left corner, never past the left or top.
  const mirror::Rect screen{100, 50, 1024, 768};
  const struct {
    mirror::Rect wanted, placed;
  } places[] = {
      {{200, 100, 400, 300}, {200, 100, 400, 300}},
      {{900, 700, 400, 300}, {724, 518, 400, 300}},
      {{-300, 0, 400, 300}, {100, 50, 400, 300}},
      {{600, -40, 1200, 900}, {100, 50, 1200, 900}},
      {{0, 0, 1100, 300}, {100, 50, 1100, 300}},
  };
  for (const auto& p : places) {
    mirror::Rect r = mirror::PlaceOnScreen(p.wanted, screen);
    EXPECT_EQ(p.placed, r) << p.wanted.x << "," << p.wanted.y << " " << r.x << "," << r.y;
  }
}

TEST_F(DesktopTest, GeometryIsTheDialogUnitsOfTheRealFont) {
  Do([&] {
    mirror::BaseUnits units = fe->MirrorLayer().Units();
    QFontMetrics fm(fe->Font());
    EXPECT_EQ(units.y, fm.height());
    EXPECT_EQ(units.x, (fm.horizontalAdvance(QString(mirror::kLatinLetters)) + 26) / 52);
    struct Case {
      int dialog, id;
    } cases[] = {{104, 1000}, {104, 1004}, {104, 1005}};
    for (const Case& c : cases) {
      const auto& t = TemplateOf(c.dialog, c.id);
      mirror::Rect r = mirror::DluRect(t.x, t.y, t.cx, t.cy, units);
      EXPECT_EQ(W(c.id)->geometry(), QRect(r.x, r.y, r.w, r.h)) << c.id;
    }
    // The sheet: its natural size, fixed, with the page area where the layout puts it.
    const mirror::NodeState* sheet = fe->MirrorLayer().Find(fw::ActiveSheet()->m_hWnd);
    QWidget* window = fe->SheetWindow();
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->width(), sheet->layout.width);
    QWidget* page = W(1000)->parentWidget();
    EXPECT_EQ(page->geometry(), QRect(sheet->layout.page.x, sheet->layout.page.y, sheet->layout.page.w,
                                      sheet->layout.page.h));
    ClickTab(2);
    const auto& edit = TemplateOf(103, 1003);
    mirror::Rect r = mirror::DluRect(edit.x, edit.y, edit.cx, edit.cy, units);
    EXPECT_EQ(W(1003)->geometry(), QRect(r.x, r.y, r.w, r.h));
  });
  Run();
}

TEST_F(DesktopTest, ListClicksAndKeysFollowTheSelectionModes) {
  app->WriteProfileString("Task", "List", "user.exe;gdi.exe;krnl386.exe;vorkane.exe;");
  Do([&] {
    ClickTab(2);
    auto* list = Model<CListBox>(1002);
    ASSERT_EQ(list->GetCount(), 4);
    struct Case {
      int row;
      Qt::KeyboardModifiers mods;
      const char* sel;
      int caret;
    } clicks[] = {
        {0, {}, "0", 0},
        {2, Qt::ControlModifier, "0,2", 2},
        {3, Qt::ShiftModifier, "2,3", 3},
        {2, Qt::ControlModifier, "3", 2},
        {1, {}, "1", 1},
    };
    for (const Case& c : clicks) {
      ClickItem(1002, c.row, c.mods);
      EXPECT_EQ(Sel(list), c.sel) << "click on " << c.row;
      EXPECT_EQ(list->GetCurSel(), c.caret) << "click on " << c.row;
      ExpectMirrored();
    }
    // Keys: Shift+End extends from the anchor, Ctrl+Up moves only the focus, Ctrl+Space flips.
    QWidget* w = W(1002);
    QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Sel(list), "1,2,3");
    QTest::keyClick(w, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Sel(list), "1,2,3");
    QTest::keyClick(w, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Sel(list), "2,3");
    QTest::keyClick(w, Qt::Key_Home);
    EXPECT_EQ(Sel(list), "0");
    ExpectMirrored();
    // A double-click takes the entry into the Module Name; the handler's states show.
    DoubleClickItem(1002, 1);
    EXPECT_EQ(As<QLineEdit>(1003)->text(), "");
    EXPECT_FALSE(W(1009)->isEnabled());
    ExpectMirrored();
    // A single-selection list: the Task page's.
    ClickTab(0);
    auto* task = Model<CListBox>(1000);
    ASSERT_GE(task->GetCount(), 2);
    ClickItem(1000, 1, Qt::ControlModifier);
    EXPECT_EQ(task->GetCurSel(), 1);
    QTest::keyClick(W(1000), Qt::Key_Up);
    EXPECT_EQ(task->GetCurSel(), 0);
    ExpectMirrored();
  });
  Run();
}

TEST_F(DesktopTest, TypingGoesThroughTheModelAndItsLimit) {
  Do([&] {
    ClickTab(2);
    EXPECT_FALSE(W(1006)->isEnabled());
    TypeInto(1003, "gdi.exe");
    EXPECT_EQ(Model<CEdit>(1003)->GetWindowText().str(), "gdi.exe");
    EXPECT_TRUE(W(1006)->isEnabled());  // the edit's change handler enables "<"
    ExpectMirrored();
    TypeInto(1003, "verylongname.exe");
    EXPECT_EQ(Model<CEdit>(1003)->GetWindowText().str(), "verylongname");
    EXPECT_EQ(As<QLineEdit>(1003)->text(), "verylongname");
    ClickWidget(1006);
    EXPECT_EQ(Model<CListBox>(1002)->ItemText(0), "verylongname");
    ExpectMirrored();
  });
  Run();
}

TEST_F(DesktopTest, CheckBoxesAndDropDownListsAskTheModel) {
  Do([&] {
    ClickTab(3);
    int before = Model<CButton>(1018)->GetCheck();
    ClickWidget(1018);
    EXPECT_EQ(Model<CButton>(1018)->GetCheck(), 1 - before);
    EXPECT_EQ(app->GetProfileInt("Options", "Confirm", -1), 1 - before);
    W(1018)->setFocus();
    QTest::keyClick(W(1018), Qt::Key_Space);
    EXPECT_EQ(Model<CButton>(1018)->GetCheck(), before);
    ExpectMirrored();
    PickCombo(1028, 2);
    EXPECT_EQ(Model<CComboBox>(1028)->GetCurSel(), 2);
    EXPECT_EQ(app->GetProfileInt("Options", "SaveAs", -1), 2);
    ExpectMirrored();
  });
  Run();
}

TEST_F(DesktopTest, MessageBoxesAreModalDialogsOverTheSheet) {
  LoadScenario(
      "[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\nNOTEPAD=C:\\WINDOWS\\NOTEPAD.EXE\n"
      "[Tasks]\n1=NOTEPAD\n");
  app->WriteProfileString("Task", "List", "notepad.exe;");
  app->WriteProfileString("Options", "Confirm", "1");
  Do([&] {
    ClickItem(1000, 0);
    ClickWidget(1004);  // Clear Item asks first
  });
  Do([&] {
    QMessageBox* box = Box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Terminate the NOTEPAD.EXE Application.");
    EXPECT_EQ(box->windowTitle(), "Vorkane Manager");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box->isModal());
    QPoint boxCentre = box->frameGeometry().center(), sheetCentre = fe->SheetWindow()->frameGeometry().center();
    EXPECT_LE((boxCentre - sheetCentre).manhattanLength(), 4);
    // A question has no Escape: it stays until answered.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(Box(), box);
    Answer(QMessageBox::Yes);
  });
  Do([&] {
    EXPECT_FALSE(Box());
    std::vector<std::string> log = machine->TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "TerminateApp 1 1"), log.end());
    ExpectMirrored();
  });
  Run();
}

TEST_F(DesktopTest, SystemMenuAboutBoxAndExit) {
  Do([&] {
    QTest::keyClick(fe->SheetWindow(), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = fe->OpenSystemMenu();
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts.join("|").toStdString(),
              "&Move|Mi&nimize|&Close|-|&Help...|&About Vorkane...|-|E&xit Vorkane");
    ChooseMenu("&About Vorkane...");
  });
  Do([&] {
    CWnd* about = fw::TopmostWindow();
    ASSERT_EQ(about->Kind(), fw::WindowKind::Dialog);
    QWidget* dialog = fe->Widget(about->m_hWnd);
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "About Vorkane");
    EXPECT_EQ(As<QLabel>(1008)->text(), "Vorkane, Version 1.0");
    auto* logo = As<desktop::LogoButton>(129);
    EXPECT_FALSE(logo->Picture().isNull());
    EXPECT_EQ(logo->Picture().width(), res::kLogoPixelWidth);
    QPoint dialogCentre = dialog->geometry().center(), sheetCentre = fe->SheetWindow()->frameGeometry().center();
    EXPECT_LE((dialogCentre - sheetCentre).manhattanLength(), 4);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(about->GetParent() == nullptr || fw::TopmostWindow() != about);
  });
  Do([&] {
    EXPECT_EQ(fw::TopmostWindow()->Kind(), fw::WindowKind::Sheet);
    fe->SystemMenuAt(fw::ActiveSheet()->m_hWnd, fe->SheetWindow()->mapToGlobal(QPoint(20, 20)));
    ChooseMenu("E&xit Vorkane");
  });
  EXPECT_EQ(Run(), IDOK);
}

TEST_F(DesktopTest, TheLocationPromptIsADialogWithTheTemplatesTabOrder) {
  Do([&] {
    ClickTab(4);
    PickCombo(1031, 1);  // the Master list
    ClickWidget(1022);   // Load...
  });
  Do([&] {
    CWnd* prompt = fw::TopmostWindow();
    ASSERT_EQ(prompt->Kind(), fw::WindowKind::Dialog);
    QWidget* dialog = fe->Widget(prompt->m_hWnd);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isModal());
    const mirror::NodeState* node = fe->MirrorLayer().Find(prompt->m_hWnd);
    EXPECT_EQ(dialog->size(), QSize(node->rect.w, node->rect.h));
    EXPECT_EQ(dialog->windowTitle(), "Load Master File");
    ExpectMirrored();
    // The focus starts on the first control and Tab follows the template: the three
    // edits, then OK and Cancel.
    EXPECT_EQ(QApplication::focusWidget(), W(1027));
    for (int id : {1028, 1029, IDOK, IDCANCEL, 1027}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), W(id)) << "Tab to " << id;
    }
    TypeInto(1027, "C:\\WORK\\f.ini");
    TypeInto(1028, "X");
    TypeInto(1029, "Y");
    EXPECT_EQ(Model<CEdit>(1028)->GetWindowText().str(), "X");
    QTest::keyClick(W(1029), Qt::Key_Return);  // the default button, OK
  });
  Do([&] {
    EXPECT_EQ(fw::TopmostWindow()->Kind(), fw::WindowKind::Sheet);
    EXPECT_EQ(app->GetProfileString("Master", "Load File").str(), "C:\\WORK\\f.ini");
    EXPECT_EQ(app->GetProfileString("Master", "Load Section").str(), "X");
  });
  Run();
}

TEST_F(DesktopTest, TheFramesMenuMovesTheWindowAndEnterPressesTheDefaultButton) {
  QPoint start;
  Do([&] {
    QWidget* sheet = fe->SheetWindow();
    start = sheet->pos();
    // A right-click on the sheet's face, outside every control.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), sheet->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(sheet, &click);
    ChooseMenu("&Move");
  });
  Do([&] {
    QWidget* sheet = fe->SheetWindow();
    QTest::keyClick(sheet, Qt::Key_Right);
    QTest::keyClick(sheet, Qt::Key_Right);
    QTest::keyClick(sheet, Qt::Key_Down);
    QTest::keyClick(sheet, Qt::Key_Return);  // ends the move
    EXPECT_EQ(sheet->pos(), start + QPoint(16, 8));
    EXPECT_EQ(fw::ActiveSheet()->Rect().left, start.x() + 16);
    EXPECT_EQ(fw::ActiveSheet()->Rect().top, start.y() + 8);
    EXPECT_TRUE(static_cast<QPushButton*>(W(IDOK))->isDefault());
    QTest::keyClick(sheet, Qt::Key_Return);  // Exit, the default button
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(app->GetProfileInt("Window", "Left", -1), start.x() + 16);
}

TEST_F(DesktopTest, PageKeysSwitchPagesWhereverTheFocusIs) {
  Do([&] {
    auto active = [] { return fw::ActiveSheet()->GetActiveIndex(); };
    ClickTab(3);
    // A drop-down list with the focus keeps its value: the page keys are the window's.
    auto* saveAs = As<QComboBox>(1028);
    saveAs->setFocus();
    int value = Model<CComboBox>(1028)->GetCurSel();
    QTest::keyClick(saveAs, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(active(), 4);
    ClickTab(3);
    As<QComboBox>(1028)->setFocus();
    QTest::keyClick(As<QComboBox>(1028), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(active(), 2);
    ClickTab(3);
    EXPECT_EQ(Model<CComboBox>(1028)->GetCurSel(), value);
    // Alt+1 to Alt+5 and Ctrl+Tab, from a list and from a button.
    ClickTab(1);
    W(1030)->setFocus();
    QTest::keyClick(W(1030), Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(active(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(active(), 0);
    W(1001)->setFocus();
    QTest::keyClick(W(1001), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(active(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(active(), 0);
    ExpectMirrored();
  });
  Run();
}

TEST_F(DesktopTest, MoveTakesTheArrowsOnBothAxesFromEveryControl) {
  app->WriteProfileString("Task", "List", "user.exe;gdi.exe;krnl386.exe;");
  QPoint start;
  Do([&] {
    QTest::mouseClick(W(1000), Qt::LeftButton);
    ClickItem(1000, 0);
    ASSERT_EQ(Model<CListBox>(1000)->GetCurSel(), 0);
    start = fe->SheetWindow()->pos();
    fe->SystemMenuAt(fw::ActiveSheet()->m_hWnd, fe->SheetWindow()->mapToGlobal(QPoint(0, 0)));
    ChooseMenu("&Move");
  });
  Do([&] {
    QWidget* list = W(1000);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(fe->SheetWindow()->pos(), start + QPoint(-8, 16));
    EXPECT_EQ(Model<CListBox>(1000)->GetCurSel(), 0);  // the list saw none of them
    QTest::keyClick(list, Qt::Key_Return);              // ends the move, presses nothing
    EXPECT_EQ(fw::TopmostWindow(), fw::ActiveSheet());
    EXPECT_EQ(fw::ActiveSheet()->Rect().top, start.y() + 16);
    QTest::keyClick(list, Qt::Key_Down);  // the list's again
    EXPECT_EQ(Model<CListBox>(1000)->GetCurSel(), 1);
    EXPECT_EQ(fe->SheetWindow()->pos(), start + QPoint(-8, 16));
  });
  Run();
}

// The darkest pixel inside a widget's face, away from its border.
int DarkestInside(QWidget* w) {
  QImage image = w->grab().toImage();
  int darkest = 255;
  for (int y = 4; y < image.height() - 4; ++y)
    for (int x = 4; x < image.width() - 4; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST_F(DesktopTest, DisabledControlsLookDisabled) {
  Do([&] {
    // Power Off is disabled on the example machine; Shell beside it is not.
    ASSERT_FALSE(W(1005)->isEnabled());
    ASSERT_TRUE(W(1001)->isEnabled());
    EXPECT_LT(DarkestInside(W(1001)), 60);
    EXPECT_GT(DarkestInside(W(1005)), 100);
    // The Compare page's filter while the type is a memory list.
    ClickTab(4);
    PickCombo(1031, 1);
    ASSERT_FALSE(W(1019)->isEnabled());
    EXPECT_GT(DarkestInside(W(1019)), 100);
    PickCombo(1031, 0);
    ASSERT_TRUE(W(1019)->isEnabled());
    EXPECT_LT(DarkestInside(W(1019)), 60);
  });
  Run();
}

TEST_F(DesktopTest, WideListsScrollSideways) {
  LoadScenario("[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n"
               "DEEP=C:\\PROGRAMS\\A VERY LONG FOLDER NAME\\ANOTHER LONG FOLDER NAME\\DEEP.DLL\n");
  Do([&] {
    ClickTab(1);
    auto* list = As<QListWidget>(1030);
    // The list is laid out by the event loop: the long path is reached by scrolling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->isVisible(); }));
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // A list whose entries fit has none.
    ClickTab(0);
    EXPECT_FALSE(As<QListWidget>(1000)->horizontalScrollBar()->isVisible());
  });
  Run();
}

TEST_F(DesktopTest, F3ShowsTheFocusedListWholeInColumnsWithSearch) {
  LoadScenario("[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\n"
               "DEEP=C:\\PROGRAMS\\A VERY LONG FOLDER NAME\\ANOTHER LONG FOLDER NAME\\DEEP.DLL\n"
               "GDI=C:\\WINDOWS\\SYSTEM\\GDI.EXE\n");
  Do([&] {
    ClickTab(1);
    auto* model = Model<CListBox>(1030);
    ASSERT_GE(model->GetCount(), 3);
    int deep = -1;
    for (int i = 0; i < model->GetCount(); ++i)
      if (model->ItemText(i).find("DEEP.DLL") != std::string::npos) deep = i;
    ASSERT_GE(deep, 0);
    // F3 on a control that is no list opens nothing.
    QTest::keyClick(fe->SheetWindow(), Qt::Key_F3);
    W(1030)->setFocus();
    QTest::keyClick(W(1030), Qt::Key_F3);
    desktop::ListViewWindow* view = fe->View();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isModal());
    QTableWidget* table = view->Table();
    ASSERT_EQ(table->rowCount(), model->GetCount());
    // Every entry in its columns, cut at its tabs, and whole: no column narrower than its text.
    for (int r = 0; r < model->GetCount(); ++r) {
      std::vector<std::string> cells = mirror::ListColumns(model->ItemText(r));
      for (size_t c = 0; c < cells.size(); ++c) {
        QTableWidgetItem* item = table->item(r, static_cast<int>(c));
        ASSERT_TRUE(item) << r << "," << c;
        EXPECT_EQ(item->text().toStdString(), cells[c]);
        EXPECT_GE(table->columnWidth(static_cast<int>(c)), table->fontMetrics().horizontalAdvance(item->text()));
      }
    }
    // The window is resizable; narrower than the long path, it scrolls sideways.
    view->resize(200, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->horizontalScrollBar()->maximum() > 0; }));
    // "/" opens the search; Enter finds (in any case) and chooses the entry in the list.
    QTest::keyClick(table, Qt::Key_Slash);
    EXPECT_EQ(view->focusWidget(), view->SearchBox());
    QTest::keyClicks(view->SearchBox(), "deep.dll");
    QTest::keyClick(view->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(model->GetCurSel(), deep);
    EXPECT_EQ(table->currentRow(), deep);
    ExpectMirrored();
    // n finds the next one, going round: the only match again.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_N);
    EXPECT_EQ(model->GetCurSel(), deep);
    // Another search that matches nothing says so and moves nothing.
    QTest::keyClick(table, Qt::Key_Slash);
    QTest::keyClicks(view->SearchBox(), "nowhere");
    QTest::keyClick(view->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(view->Message()->text(), "Not found: nowhere");
    EXPECT_EQ(model->GetCurSel(), deep);
    // The arrows in the view move the list's selection.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Home);
    EXPECT_EQ(model->GetCurSel(), 0);
    // Escape closes it; the sheet goes on.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fe->View() == nullptr; }));
    ClickTab(0);
    EXPECT_EQ(fw::ActiveSheet()->GetActiveIndex(), 0);
  });
  Run();
}

TEST_F(DesktopTest, TheViewShowsTheFactsOfTheChosenEntryUnderItsTable) {
  LoadScenario("[Modules]\nKERNEL=C:\\WINDOWS\\SYSTEM\\KRNL386.EXE\nDEEP=C:\\PROGRAMS\\DEEP.DLL\n"
               "GDI=C:\\WINDOWS\\SYSTEM\\GDI.EXE\n");
  std::vector<std::string> asked;
  fe->describeEntry = [&asked](const std::string& entry) -> std::string {
    asked.push_back(entry);
    return entry.find("DEEP.DLL") != std::string::npos ? "replaced \u00b7 deep 1.2 \u00b7 1 process" : "";
  };
  Do([&] {
    ClickTab(1);
    auto* model = Model<CListBox>(1030);
    int deep = -1;
    for (int i = 0; i < model->GetCount(); ++i)
      if (model->ItemText(i).find("DEEP.DLL") != std::string::npos) deep = i;
    ASSERT_GE(deep, 0);
    int other = deep == 0 ? 1 : 0;
    W(1030)->setFocus();
    QTest::keyClick(W(1030), Qt::Key_F3);
    desktop::ListViewWindow* view = fe->View();
    ASSERT_TRUE(view);
    QTableWidget* table = view->Table();
    // The host says nothing of the first entry: no line.
    table->setCurrentCell(other, 0);
    ASSERT_EQ(model->GetCurSel(), other);
    EXPECT_FALSE(view->Facts()->isVisible());
    // The selection moves to an entry it knows: its facts under the table, as plain text.
    asked.clear();
    table->setCurrentCell(deep, 0);
    ASSERT_EQ(model->GetCurSel(), deep);
    EXPECT_TRUE(view->Facts()->isVisible());
    EXPECT_EQ(view->Facts()->text().toStdString(), "replaced \u00b7 deep 1.2 \u00b7 1 process");
    EXPECT_EQ(view->Facts()->textFormat(), Qt::PlainText);
    EXPECT_GT(view->Facts()->geometry().top(), table->geometry().bottom());
    // Asked once for the entry, however often the view follows the list meanwhile.
    fe->Sync();
    fe->Sync();
    EXPECT_EQ(asked, std::vector<std::string>{model->ItemText(deep)});
    // Away again: the line goes.
    table->setCurrentCell(other, 0);
    EXPECT_FALSE(view->Facts()->isVisible());
    QTest::keyClick(table, Qt::Key_Escape);
  });
  Run();
}

TEST_F(DesktopTest, TheViewClosesWhenItsListGoes) {
  Do([&] {
    ASSERT_TRUE(fe->OpenView(Model<CListBox>(1000)->m_hWnd));
    // The model moves on under the view (a page switch by the input layer).
    std::string error;
    ASSERT_TRUE(fw::ActivateTabIndex(1, error)) << error;
    fe->Sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fe->View() == nullptr; }));
  });
  Run();
}

TEST_F(DesktopTest, MinimiseAndRestoreAreTheWindowsOwn) {
  CRect before;
  Do([&] {
    before = fw::ActiveSheet()->Rect();
    fe->SystemMenuAt(fw::ActiveSheet()->m_hWnd, QPoint(10, 10));
    ChooseMenu("Mi&nimize");
  });
  Do([&] {
    EXPECT_TRUE(fw::ActiveSheet()->Minimized());
    EXPECT_TRUE(fe->SheetWindow()->isMinimized());
    fe->SheetWindow()->showNormal();  // the user restores it from the task bar
    EXPECT_FALSE(fw::ActiveSheet()->Minimized());
    EXPECT_EQ(fw::ActiveSheet()->Rect().left, before.left);
    EXPECT_EQ(fe->SheetWindow()->x(), before.left);
  });
  Run();
}

TEST_F(DesktopTest, ThePositionIsStoredWhereTheWindowIs) {
  Do([&] {
    // No stored position: centred on the screen at the window's own size.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect frame = fe->SheetWindow()->frameGeometry();
    EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(fw::ActiveSheet()->Rect().left, frame.x());
    EXPECT_EQ(fw::ActiveSheet()->Rect().top, frame.y());
    fe->SheetWindow()->move(50, 60);  // the user drags it
    fe->SheetWindow()->close();       // the window manager's close box
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(app->GetProfileInt("Window", "Left", -1), 50);
  EXPECT_EQ(app->GetProfileInt("Window", "Top", -1), 60);

  // Far off the screen: the window comes back onto it, and is stored there.
  app->WriteProfileString("Window", "Left", "5000");
  app->WriteProfileString("Window", "Top", "-300");
  Do([&] {
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = fe->SheetWindow()->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(fw::ActiveSheet()->Rect().left, frame.x());
  });
  Run();
  EXPECT_LT(app->GetProfileInt("Window", "Left", -1), 5000);
  EXPECT_GE(app->GetProfileInt("Window", "Top", -1), 0);
}

// The simulated machine going down ends the run from inside a button's click: the throw
// reaches the program's caller past the toolkit, with the box that asked closed.
TEST_F(DesktopTest, TheMachineGoingDownEndsTheRunFromInsideAClick) {
  struct Down {};
  LoadScenario("[Machine]\nExitWindows=accept\n");
  machine->onExitWindows = [](DWORD) { throw Down{}; };
  app->WriteProfileString("Options", "Confirm", "1");
  Do([&] { ClickWidget(1002); });  // Reboot asks first
  Do([&] { Answer(QMessageBox::Yes); });
  EXPECT_THROW(Run(), Down);
  EXPECT_FALSE(fe->OpenMessageBox());
  EXPECT_TRUE(fw::ModalStack().empty());
}

TEST_F(DesktopTest, TextsShowInAWindowOfTheirOwn) {
  Do([&] {
    QWidget* w = fe->ShowText("Vorkane Help", "VORKANE(1)\n\nNAME\n");
    auto* view = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->windowTitle(), "Vorkane Help");
    EXPECT_EQ(view->toPlainText(), "VORKANE(1)\n\nNAME\n");
    EXPECT_FALSE(view->isModal());  // the sheet goes on being used beside it
  });
  Run();
}

TEST_F(DesktopTest, NoticesShowInTheStatusLine) {
  Do([&] {
    vk::Notify(vk::NoticeKind::kWriteFailed, "VORKANE.INI: disk full");
    EXPECT_EQ(fe->StatusLine()->text(), "VORKANE.INI: disk full");
    EXPECT_TRUE(fe->StatusLine()->isVisible());
  });
  Run();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The same user actions through the desktop and through the script driver leave the
// window model in the same state: a script's commands are played as widget events.
class SameState : public DesktopTest {
 protected:
  std::string ThroughScript(const std::vector<std::string>& lines) {
    Load(VORKANE_SOURCE_DIR "/examples/win31.ini");
    std::ostringstream out;
    script::ScriptDriver driver(lines, out);
    fw::SetFrontEnd(&driver);
    {
      fw::UserAction action;
      app->InitInstance();
    }
    driver.RunRemaining();
    fw::SetFrontEnd(nullptr);
    std::string text = out.str();
    // Only what the dumps printed: the driver's closing line is its own.
    size_t end = text.rfind("end IDCANCEL\n");
    return end == std::string::npos ? text : text.substr(0, end);
  }

  std::string ThroughDesktop(const std::vector<std::string>& lines) {
    Load(VORKANE_SOURCE_DIR "/examples/win31.ini");
    std::ostringstream out;
    for (const std::string& line : lines) {
      std::vector<std::string> w;
      std::string error;
      script::SplitWords(line, w, error);
      if (w.empty()) continue;
      if (w[0] == "write-profile") {
        app->WriteProfileString(w[1].c_str(), w[2].c_str(), w[3].c_str());
        continue;
      }
      Do([this, w, &out] { Play(w, out); });
    }
    Run();
    return out.str();
  }

  void Play(const std::vector<std::string>& w, std::ostream& out) {
    auto id = [&] { return std::stoi(w[1], nullptr, 0); };
    const std::string& cmd = w[0];
    if (cmd == "tab") {
      for (int i = 0; i < fe->TabBar()->count(); ++i)
        if (fe->TabBar()->tabText(i).startsWith(QString::fromStdString(w[1]))) ClickTab(i);
    } else if (cmd == "click") {
      ClickWidget(id());
    } else if (cmd == "select") {
      if (dynamic_cast<QComboBox*>(W(id()))) PickCombo(id(), std::stoi(w[2]));
      else ClickItem(id(), std::stoi(w[2]));
    } else if (cmd == "toggle") {
      ClickItem(id(), std::stoi(w[2]), Qt::ControlModifier);
    } else if (cmd == "dblclick") {
      DoubleClickItem(id(), std::stoi(w[2]));
    } else if (cmd == "type") {
      TypeInto(id(), w.size() > 2 ? w[2] : "");
    } else if (cmd == "dump" && w.size() == 1) {
      script::DumpWindow(out, *fw::InputWindow());
    } else if (cmd == "dump") {
      script::DumpControl(out, *fw::FindControl(id()));
    } else {
      ADD_FAILURE() << "no desktop translation for " << cmd;
    }
  }
};

TEST_F(SameState, ScriptsAndWidgetsAgree) {
  const std::vector<std::vector<std::string>> scripts = {
      // The Config page's editing (a transcript case's main path).
      {"write-profile Task List user.exe;gdi.exe;", "tab Config", "type 1003 gdi.exe", "click 1006", "type 1003 GDI.EXE",
       "click 1006", "toggle 1002 1", "click 1009", "dump", "select 1002 2", "toggle 1002 0", "click 1009",
       "type 1003 krnl386.exe", "click 1006", "select 1002 0", "type 1003 krnl386.exe", "click 1007",
       "dblclick 1002 1", "type 1003 verylongname.exe", "click 1006", "dump"},
      // The System page's filter and the Options page.
      {"tab System", "select 1029 3", "dump", "tab Options", "click 1018", "click 1019", "select 1028 1", "dump",
       "tab Task", "dump"},
      // Moving modules between the Config page's lists.
      {"tab Config", "select 1016 0", "toggle 1016 2", "click 1010", "dump", "select 1017 2", "dump"},
  };
  for (const auto& script : scripts) {
    std::string expected = ThroughScript(script);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ThroughDesktop(script), expected) << "script starting " << script.front();
  }
}

}  // namespace
}  // namespace vk::desktoptest
