// The controls' behaviour that the pages rely on: list order and answers, selection in
// single and extended lists, combo selection, edit limits and notifications, and
// validation that keeps a page on a tab switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/sim/sim_machine.h"
#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "platform/framework/wnd.h"
#include "platform/session/session.h"
#include "res/dialogs.h"
#include "res/strings.h"
#include "tests/unit/list_order_reference.h"

namespace {

using vk::fw::ControlKind;
using vk::fw::ControlTemplate;
using vk::fw::DialogTemplate;

constexpr int kProbeDialog = 9001;
constexpr int kLimitedPage = 9002;
constexpr int kPlainPage = 9003;
constexpr int kEdit = 10;
constexpr int kList = 11;
constexpr int kExtendedList = 12;

// Test templates of our own; everything else comes from the program's resources.
const DialogTemplate* FindTestDialog(int id) {
  static const DialogTemplate probe{kProbeDialog, "Probe", 0, 0, 200, 100, WS_POPUP | WS_CAPTION, "MS Sans Serif", 8,
                                    {
                                        {ControlKind::Edit, kEdit, "", 5, 5, 60, 12, ES_LEFT | WS_BORDER, {}},
                                        {ControlKind::ListBox, kList, "", 5, 20, 60, 60, LBS_SORT | LBS_NOTIFY, {}},
                                        {ControlKind::ListBox, kExtendedList, "", 70, 20, 60, 60,
                                         LBS_SORT | LBS_NOTIFY | LBS_EXTENDEDSEL, {}},
                                    }};
  static const DialogTemplate limited{kLimitedPage, "Limited ", 0, 0, 211, 123, WS_CHILD, "MS Sans Serif", 8,
                                      {{ControlKind::Edit, kEdit, "", 5, 5, 60, 12, ES_LEFT | WS_BORDER, {}}}};
  static const DialogTemplate plain{kPlainPage, "Plain   ", 0, 0, 211, 123, WS_CHILD, "MS Sans Serif", 8,
                                    {{ControlKind::Static, vk::fw::IDC_STATIC, "Nothing here", 5, 5, 60, 8, SS_LEFT, {}}}};
  switch (id) {
    case kProbeDialog: return &probe;
    case kLimitedPage: return &limited;
    case kPlainPage: return &plain;
    default: return vk::res::FindDialog(id);
  }
}

struct Box {
  std::string text, caption;
  UINT style;
};

// Runs `whileOpen` inside a modal loop, then ends the window; notes every message box.
class TestFrontEnd : public vk::fw::FrontEnd {
 public:
  std::function<void(CWnd&)> whileOpen;
  std::vector<Box> boxes;
  void RunModal(CWnd& window) override {
    if (whileOpen) whileOpen(window);
    if (window.Kind() == vk::fw::WindowKind::Sheet)
      static_cast<CPropertySheet&>(window).EndSheet(IDCANCEL);
    else
      static_cast<CDialog&>(window).EndDialog(IDCANCEL);
  }
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
    boxes.push_back(Box{text, caption, style});
    return IDOK;
  }
};

// A dialog window of the probe template that counts its controls' notifications.
class CProbeDialog : public CDialog {
 public:
  CProbeDialog() : CDialog(kProbeDialog) {}
  using CDialog::CreateFromTemplate;
  using CDialog::DestroyDialogWindow;
  CEdit* Edit() { return static_cast<CEdit*>(GetDlgItem(kEdit)); }
  CListBox* List() { return static_cast<CListBox*>(GetDlgItem(kList)); }
  CListBox* ExtendedList() { return static_cast<CListBox*>(GetDlgItem(kExtendedList)); }
  int changes = 0, selChanges = 0, extendedChanges = 0;

 protected:
  void OnEditChange() { ++changes; }
  void OnListChange() { ++selChanges; }
  void OnExtendedChange() { ++extendedChanges; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
ON_EN_CHANGE(kEdit, OnEditChange)
ON_LBN_SELCHANGE(kList, OnListChange)
ON_LBN_SELCHANGE(kExtendedList, OnExtendedChange)
END_MESSAGE_MAP()

// A page whose one edit takes at most five characters.
class CLimitedPage : public CPropertyPage {
 public:
  CLimitedPage() : CPropertyPage(kLimitedPage) {}
  CString m_strText;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kEdit, m_strText);
    DDV_MaxChars(dx, m_strText, 5);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    machine = vk::sim::SimMachine::FromText("", error);
    ASSERT_TRUE(machine) << error;
    session.SetHost(*machine);
    session.SetResources({&FindTestDialog, &vk::res::FindString, nullptr});
    session.SetFrontEnd(frontEnd);
    ASSERT_TRUE(probe.CreateFromTemplate(nullptr, false));
  }
  void TearDown() override { probe.DestroyDialogWindow(); }
  static std::vector<std::string> Texts(const CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.ItemText(i));
    return out;
  }
  static std::vector<int> Selected(const CListBox& list) {
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.ItemSelected(i)) out.push_back(i);
    return out;
  }

  vk::fw::RunSession session;
  std::unique_ptr<vk::sim::SimMachine> machine;
  TestFrontEnd frontEnd;
  CProbeDialog probe;
};

TEST_F(ControlsTest, SortedListsInsertCaseInsensitivelyAfterEqualEntries) {
  struct Case {
    std::vector<std::string> added;
    std::vector<int> answers;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // Letters fold; "_" (0x5F) sorts before the folded letters; equal entries keep the
      // order in which they came.
      {{"b", "A", "a", "C", "_x", "B"}, {0, 0, 1, 3, 0, 4}, {"_x", "A", "a", "b", "B", "C"}},
      // Duplicates are kept; a prefix sorts first.
      {{"NOTEPAD.EXE", "notepad.exe", "NOTEPAD.EX", "NOTEPAD.EXE"}, {0, 1, 0, 3},
       {"NOTEPAD.EX", "NOTEPAD.EXE", "notepad.exe", "NOTEPAD.EXE"}},
      // A tab sorts before letters and digits; bytes above 0x7F compare unsigned, after "z".
      {{"NOTEPAD.EXE", "No Info.\t\tCLOCK.EXE", "01/31/95\tX", "\xE9t\xE9", "zz"}, {0, 0, 0, 3, 3},
       {"01/31/95\tX", "No Info.\t\tCLOCK.EXE", "NOTEPAD.EXE", "zz", "\xE9t\xE9"}},
  };
  for (const Case& c : cases) {
    CListBox* list = probe.List();
    list->ResetContent();
    std::vector<int> answers;
    for (const auto& text : c.added) answers.push_back(list->AddString(text.c_str()));
    EXPECT_EQ(c.answers, answers);
    EXPECT_EQ(c.order, Texts(*list));
  }
}

// Thousands of entries (many equal under the fold, most landing at the front, as the
// module walk's order gives them) with deletions in between: every answer, the order and
// the selection match a plain vector kept by a scan from the front.
TEST_F(ControlsTest, LargeSortedListKeepsTheOrderOfAScanFromTheFront) {
  auto fold = ReferenceListOrder;
  for (CListBox* list : {probe.List(), probe.ExtendedList()}) {
    list->ResetContent();
    std::vector<std::string> model;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int step = 0; step < 1400; ++step) {
      if (step % 7 == 6 && !model.empty()) {
        size_t at = next() % model.size();
        ASSERT_EQ(static_cast<int>(model.size()) - 1, list->DeleteString(static_cast<UINT>(at)));
        model.erase(model.begin() + static_cast<long>(at));
        continue;
      }
      // Descending names, with case variants of a few dozen keys.
      unsigned key = step % 5 == 0 ? next() % 40 : 2000 - static_cast<unsigned>(step);
      std::string text = "lib" + std::to_string(key) + (next() % 2 ? ".so" : ".SO");
      size_t pos = 0;
      while (pos < model.size() && fold(model[pos], text) <= 0) ++pos;
      model.insert(model.begin() + static_cast<long>(pos), text);
      ASSERT_EQ(static_cast<int>(pos), list->AddString(text.c_str())) << step;
    }
    ASSERT_EQ(model, Texts(*list));
    if (list->Extended()) {
      std::vector<int> picked = {0, 255, 256, 511, 512, static_cast<int>(model.size()) - 1};
      for (int i : picked) list->SetSel(i, TRUE);
      EXPECT_EQ(picked, Selected(*list));
      EXPECT_EQ(6, list->GetSelCount());
    } else {
      EXPECT_EQ(700, list->SetCurSel(700));
      EXPECT_EQ(700, list->GetCurSel());
    }
  }
}

TEST_F(ControlsTest, AddingManyTextsAtOnceGivesTheListOfAddingThemOneByOne) {
  // Case variants of equal keys, texts before, among and after the entries already there.
  const std::vector<std::string> had = {"lib10.so", "LIB20.so", "lib30.so"};
  const std::vector<std::vector<std::string>> batches = {
      {"lib20.SO", "a.so", "LIB10.SO", "z.so", "lib20.so", "lib15.so"},
      {"lib40.so", "lib50.so"},  // all after the last entry
      {"LIB30.SO", "lib30.so"},  // all equal to the last entry
      {},
  };
  CListBox* one = probe.List();
  CListBox* many = probe.ExtendedList();
  for (const auto& batch : batches) {
    for (CListBox* list : {one, many}) {
      list->ResetContent();
      for (const std::string& t : had) list->AddString(t.c_str());
    }
    many->SetSel(1, TRUE);
    for (const std::string& t : batch) one->AddString(t.c_str());
    int refusal = -99;
    EXPECT_EQ(batch.size(), many->AddStrings(batch, refusal));
    EXPECT_EQ(0, refusal);
    EXPECT_EQ(Texts(*one), Texts(*many));
    // The entry selected before keeps its selection wherever it moved.
    std::vector<int> selected = Selected(*many);
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ("LIB20.so", many->ItemText(selected[0]));
  }
  // Past the capacity the first texts in their order are taken, the rest refused, in an
  // empty list as in one with entries.
  for (int refusal : {LB_ERR, LB_ERRSPACE}) {
    many->ResetContent();
    many->AddString("m");
    many->SetCapacity(3, refusal);
    int answer = 0;
    EXPECT_EQ(2u, many->AddStrings(std::vector<std::string>{"z", "b", "a"}, answer));
    EXPECT_EQ(refusal, answer);
    EXPECT_EQ((std::vector<std::string>{"b", "m", "z"}), Texts(*many));
    EXPECT_EQ(0u, many->AddStrings(std::vector<std::string>{"c"}, answer));
    EXPECT_EQ(refusal, answer);
    many->ResetContent();
    EXPECT_EQ(3u, many->AddStrings(std::vector<std::string>{"z", "b", "y", "a"}, answer));
    EXPECT_EQ(refusal, answer);
    EXPECT_EQ(3, many->GetCount());
    EXPECT_EQ(refusal, many->AddString("c"));
    EXPECT_EQ((std::vector<std::string>{"b", "y", "z"}), Texts(*many));
    many->SetCapacity(-1, LB_ERR);
  }
}

// A fill of an empty list is kept as texts until the list is read; whatever comes first
// after it (a read, a selection, another add, a delete, emptying the list) sees the list
// that adding the texts one by one gives.
TEST_F(ControlsTest, FillOfAnEmptyListAnswersAsTheAddsOneByOne) {
  const std::vector<std::string> batch = {"lib20.SO", "a.so", "LIB10.SO", "z.so", "lib20.so", "lib15.so", "LIB20.so"};
  const std::vector<std::string> sorted = {"a.so", "LIB10.SO", "lib15.so", "lib20.SO", "lib20.so", "LIB20.so", "z.so"};
  // Each step after the fill, done after a fill one by one and after one at once.
  const std::vector<std::function<void(CListBox*)>> steps = {
      [](CListBox*) {},
      [](CListBox* l) { l->AddString("LIB15.SO"); },
      [](CListBox* l) {
        int refusal = 0;
        l->AddStrings(std::vector<std::string_view>{"lib15.so", "b.so", "0.so"}, refusal);
      },
      [](CListBox* l) { l->DeleteString(2); },
      [](CListBox* l) { l->SetSel(4, TRUE); },
      [](CListBox* l) { l->UserSelect(3); },
      [](CListBox* l) {
        l->ResetContent();
        l->AddString("after");
      },
  };
  for (CListBox* list : {probe.List(), probe.ExtendedList()}) {
    for (size_t step = 0; step < steps.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step) + (list->Extended() ? ", extended" : ""));
      list->ResetContent();
      for (const std::string& t : batch) list->AddString(t.c_str());
      steps[step](list);
      const std::vector<std::string> texts = Texts(*list);
      const std::vector<int> selected = Selected(*list);
      const int caret = list->Caret(), current = list->GetCurSel();
      list->ResetContent();
      int refusal = -99;
      EXPECT_EQ(batch.size(), list->AddStrings(std::vector<std::string_view>(batch.begin(), batch.end()), refusal));
      EXPECT_EQ(0, refusal);
      EXPECT_EQ(static_cast<int>(batch.size()), list->GetCount());
      steps[step](list);
      EXPECT_EQ(texts, Texts(*list));
      EXPECT_EQ(selected, Selected(*list));
      EXPECT_EQ(caret, list->Caret());
      EXPECT_EQ(current, list->GetCurSel());
    }
  }
  // Read at once, the fill is in list order; the texts handed in may go right after the
  // call.
  CListBox* many = probe.ExtendedList();
  many->ResetContent();
  {
    std::vector<std::string> texts(batch);
    int refusal = 0;
    many->AddStrings(std::vector<std::string_view>(texts.begin(), texts.end()), refusal);
  }
  EXPECT_EQ(sorted, Texts(*many));
  EXPECT_EQ(4, many->GetTextLen(0));
  // An unsorted list keeps them as they came.
  many->ResetContent();
  many->SetWindowLong(GWL_STYLE, many->GetWindowLong(GWL_STYLE) & ~LBS_SORT);
  int refusal = 0;
  many->AddStrings(batch, refusal);
  EXPECT_EQ(batch, Texts(*many));
}

TEST_F(ControlsTest, IndicesWithoutAnEntryAnswerLbErr) {
  CListBox* list = probe.List();
  for (int index : {0, -1, 5}) {
    CString text = "kept";
    EXPECT_EQ(LB_ERR, list->GetTextLen(index)) << index;
    EXPECT_EQ(LB_ERR, list->GetText(index, text)) << index;
    EXPECT_EQ(LB_ERR, list->GetSel(index)) << index;
    EXPECT_EQ(LB_ERR, list->DeleteString(static_cast<UINT>(index))) << index;
  }
  list->AddString("one");
  list->AddString("two");
  for (int index : {-1, 2, 100}) {
    EXPECT_EQ(LB_ERR, list->GetTextLen(index)) << index;
    EXPECT_EQ(LB_ERR, list->GetSel(index)) << index;
    EXPECT_EQ(LB_ERR, list->DeleteString(static_cast<UINT>(index))) << index;
  }
  EXPECT_EQ(2, list->GetCount());
  EXPECT_EQ(3, list->GetTextLen(1));
}

TEST_F(ControlsTest, SingleSelectionAnswers) {
  CListBox* list = probe.List();
  for (const char* t : {"a", "b", "c"}) list->AddString(t);
  EXPECT_EQ(LB_ERR, list->GetCurSel());
  EXPECT_EQ(1, list->SetCurSel(1));
  EXPECT_EQ(1, list->GetCurSel());
  EXPECT_EQ(std::vector<int>{1}, Selected(*list));
  // Out of range selects nothing.
  EXPECT_EQ(LB_ERR, list->SetCurSel(3));
  EXPECT_EQ(LB_ERR, list->GetCurSel());
  EXPECT_EQ(2, list->SetCurSel(2));
  EXPECT_EQ(LB_ERR, list->SetCurSel(-1));
  EXPECT_EQ(LB_ERR, list->GetCurSel());
  // Multiple-selection calls do not apply.
  EXPECT_EQ(LB_ERR, list->SetSel(0, TRUE));
  EXPECT_EQ(LB_ERR, list->GetSelCount());
  EXPECT_TRUE(Selected(*list).empty());
  // The selection stays with its entry when another is inserted before it.
  list->SetCurSel(1);
  list->AddString("0");
  EXPECT_EQ(2, list->GetCurSel());
  EXPECT_EQ("b", list->ItemText(2));
}

TEST_F(ControlsTest, ExtendedSelectionAnswersTheCaret) {
  CListBox* list = probe.ExtendedList();
  EXPECT_EQ(0, list->GetCurSel());  // the caret of a new, empty list
  for (const char* t : {"a", "b", "c", "d"}) list->AddString(t);
  EXPECT_EQ(0, list->GetCurSel());
  // SetCurSel does not apply and changes nothing.
  EXPECT_EQ(0, list->SetSel(1, TRUE));
  EXPECT_EQ(LB_ERR, list->SetCurSel(3));
  EXPECT_EQ(1, list->GetCurSel());
  EXPECT_EQ(std::vector<int>{1}, Selected(*list));
  // Selecting moves the caret; deselecting leaves it.
  EXPECT_EQ(0, list->SetSel(3, TRUE));
  EXPECT_EQ(3, list->GetCurSel());
  EXPECT_EQ(0, list->SetSel(3, FALSE));
  EXPECT_EQ(3, list->GetCurSel());
  EXPECT_EQ(std::vector<int>{1}, Selected(*list));
  EXPECT_EQ(LB_ERR, list->SetSel(4, TRUE));
  // -1 means every entry.
  EXPECT_EQ(0, list->SetSel(-1, TRUE));
  EXPECT_EQ(4, list->GetSelCount());
  EXPECT_EQ(0, list->SetSel(-1, FALSE));
  EXPECT_EQ(0, list->GetSelCount());
  // Deleting keeps the caret inside the list, down to the emptied list's 0.
  EXPECT_EQ(3, list->DeleteString(3));
  EXPECT_EQ(2, list->GetCurSel());
  list->SetSel(1, TRUE);
  EXPECT_EQ(2, list->DeleteString(0));
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ("b", list->ItemText(0));
  EXPECT_EQ(std::vector<int>{0}, Selected(*list));
  list->DeleteString(1);
  list->DeleteString(0);
  EXPECT_EQ(0, list->GetCount());
  EXPECT_EQ(0, list->GetCurSel());
  list->AddString("x");
  list->AddString("y");
  list->SetSel(1, TRUE);
  list->ResetContent();
  EXPECT_EQ(0, list->GetCurSel());
}

TEST_F(ControlsTest, OnlyUserActionsNotify) {
  CListBox* list = probe.List();
  list->AddString("a");
  list->AddString("b");
  list->SetCurSel(1);
  list->DeleteString(0);
  EXPECT_EQ(0, probe.selChanges);
  list->UserSelect(0);
  EXPECT_EQ(1, probe.selChanges);
  CListBox* extended = probe.ExtendedList();
  extended->AddString("a");
  extended->AddString("b");
  extended->SetSel(1, TRUE);
  EXPECT_EQ(0, probe.extendedChanges);
  extended->UserToggle(0);
  EXPECT_EQ(1, probe.extendedChanges);
  EXPECT_EQ((std::vector<int>{0, 1}), Selected(*extended));
  EXPECT_EQ(0, extended->GetCurSel());
}

TEST_F(ControlsTest, AListPastItsCapacityRefusesAndAddsNothing) {
  CListBox* list = probe.List();
  list->SetCapacity(1, LB_ERRSPACE);
  EXPECT_EQ(0, list->AddString("b"));
  EXPECT_EQ(LB_ERRSPACE, list->AddString("a"));
  EXPECT_EQ(std::vector<std::string>{"b"}, Texts(*list));
}

TEST_F(ControlsTest, ComboSelectionOutOfRangeClears) {
  CComboBox combo;
  combo.SetWindowLong(GWL_STYLE, static_cast<LONG>(CBS_DROPDOWNLIST | CBS_SORT));
  for (const char* t : {"*.exe", "*.*", "*.dll"}) combo.AddString(t);
  EXPECT_EQ("*.*", combo.ItemText(0));
  EXPECT_EQ(CB_ERR, combo.GetCurSel());
  for (int bad : {3, -1, 99}) {
    EXPECT_EQ(1, combo.SetCurSel(1));
    EXPECT_EQ(CB_ERR, combo.SetCurSel(bad)) << bad;
    EXPECT_EQ(CB_ERR, combo.GetCurSel()) << bad;
  }
  // An item sorted in before the selection keeps the same item selected.
  combo.SetCurSel(1);
  combo.AddString("*.cpl");
  EXPECT_EQ(2, combo.GetCurSel());
  EXPECT_EQ("*.dll", combo.ItemText(2));
}

TEST_F(ControlsTest, EditLimitCutsTypedAndInsertedTextAndEveryChangeNotifies) {
  CEdit* edit = probe.Edit();
  edit->LimitText(5);
  edit->Type("abcdefgh");
  EXPECT_EQ("abcde", edit->GetWindowText().str());
  EXPECT_EQ(1, probe.changes);
  edit->SetSel(1, 3);
  edit->ReplaceSel("XYZW");  // two characters go, two fit
  EXPECT_EQ("aXYde", edit->GetWindowText().str());
  EXPECT_EQ(2, probe.changes);
  edit->SetSel(0, -1);
  edit->Clear();
  EXPECT_EQ("", edit->GetWindowText().str());
  EXPECT_EQ(3, probe.changes);
  edit->ReplaceSel("123456");
  EXPECT_EQ("12345", edit->GetWindowText().str());
  EXPECT_EQ(4, probe.changes);
  // Text the program sets is not cut, and notifies as well.
  edit->SetWindowText("program text");
  EXPECT_EQ("program text", edit->GetWindowText().str());
  EXPECT_EQ(5, probe.changes);
}

TEST_F(ControlsTest, TypingTheTextThatIsThereStillNotifies) {
  // The keys replace the selected text one by one, so the page hears of it even when
  // the end result is the old text; typing nothing into an empty edit changes nothing.
  CEdit* edit = probe.Edit();
  edit->Type("gdi.exe");
  EXPECT_EQ(1, probe.changes);
  edit->Type("gdi.exe");
  EXPECT_EQ(2, probe.changes);
  edit->Type("");
  EXPECT_EQ(3, probe.changes);
  edit->Type("");
  EXPECT_EQ(3, probe.changes);
}

TEST_F(ControlsTest, TooLongTextKeepsThePageOnATabSwitchAndTheSheetOpen) {
  CLimitedPage limited;
  CPropertyPage plain(kPlainPage);
  CPropertySheet sheet(vk::res::IDS_SHEET_CAPTION);
  sheet.AddPage(&limited);
  sheet.AddPage(&plain);
  limited.m_strText = "abc";
  frontEnd.whileOpen = [&](CWnd&) {
    auto* edit = static_cast<CEdit*>(limited.GetDlgItem(kEdit));
    ASSERT_NE(nullptr, edit);
    // Loading limits the edit to what validation accepts.
    EXPECT_EQ(5, edit->GetLimitText());
    EXPECT_EQ("abc", edit->GetWindowText().str());
    edit->SetWindowText("abcdefg");
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(0, sheet.GetActiveIndex());
    ASSERT_EQ(1u, frontEnd.boxes.size());
    EXPECT_EQ("Please enter no more than 5 characters.", frontEnd.boxes[0].text);
    EXPECT_EQ("Vorkane", frontEnd.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), frontEnd.boxes[0].style);
    // The OK processing validates the same way and the sheet stays open.
    sheet.SendCommand(BN_CLICKED, IDOK);
    EXPECT_FALSE(sheet.Ended());
    EXPECT_EQ(2u, frontEnd.boxes.size());
    edit->SetWindowText("abcde");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ("abcde", limited.m_strText.str());
    EXPECT_EQ(2u, frontEnd.boxes.size());
  };
  sheet.DoModal();
}

}  // namespace
