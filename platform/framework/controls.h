// The controls: buttons and check boxes, statics, edits, list boxes, combo boxes and the
// bitmap button, with the behaviour the program relies on and the user actions the front
// ends call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/chunked_items.h"
#include "platform/framework/window.h"
#include "platform/records.h"

class CButton : public CWnd {
 public:
  void SetCheck(int check);
  int GetCheck() const { return check_; }
  // A user click: automatic check boxes toggle first, then BN_CLICKED goes to the parent.
  void Click();

 private:
  int check_ = 0;
};

class CStatic : public CWnd {};

class CEdit : public CWnd {
 public:
  // Selection from start to end; end -1 (or past the text) means the end of the text,
  // start -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
  }
  void Clear();
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  void LimitText(int chars = 0);
  int GetLimitText() const { return limit_; }
  // Replaces the whole text as typing would (the limit applies).
  void Type(const std::string& text);
  // Text replaced through SetWindowText also notifies (EN_CHANGE).
  void SetText(const std::string& text);

 private:
  void Changed(const std::string& before);
  int selStart_ = 0, selEnd_ = 0;
  int limit_ = 0;  // 0: no limit
};

class CListBox : public CWnd {
 public:
  int AddString(const char* text);
  // The texts added in their order, each as AddString adds it; the answer is how many
  // the list took. Past its capacity the rest are refused, and `refusal` says how
  // (LB_ERR or LB_ERRSPACE); it is 0 when all were taken. The views need to live only
  // for the call; when they all view `within`, the list may copy that in one piece.
  size_t AddStrings(const std::vector<std::string_view>& texts, int& refusal, std::string_view within = {});
  size_t AddStrings(const std::vector<std::string>& texts, int& refusal);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()) + filled_.Count(); }
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  BOOL SetTabStops(int count, const int* stops);
  const std::vector<int>& TabStops() const { return tabStops_; }
  int GetTopIndex() const { return top_; }
  void SetTopIndex(int index) { top_ = index; }

  bool Extended() const { return (style_ & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
  bool Sorted() const { return (style_ & LBS_SORT) != 0; }
  // A capacity from the machine: past it an add answers `refusal` (LB_ERR or LB_ERRSPACE).
  void SetCapacity(int capacity, int refusal) {
    capacity_ = capacity;
    refusal_ = refusal;
  }
  const std::string& ItemText(int index) const { return Items()[static_cast<size_t>(index)].text; }
  bool ItemSelected(int index) const { return Items()[static_cast<size_t>(index)].selected; }
  int Caret() const { return caret_; }

  // User actions (they notify the parent).
  void UserSelect(int index);       // click: the only selection and the caret
  void UserToggle(int index);       // control-click in an extended list
  void UserExtendTo(int index);     // shift-click in an extended list
  void UserDoubleClick(int index);  // click, then double-click
  void UserSecondClick(int index);  // the second press of a double-click: LBN_DBLCLK only

 private:
  struct Item {
    std::string text;
    bool selected = false;
  };
  int InsertAt(size_t pos, std::string text);
  // The entries: a fill of the empty list that nobody has read yet becomes entries here.
  vk::fw::ChunkedItems<Item>& Items() const;
  mutable vk::fw::ChunkedItems<Item> items_;
  // The texts of a fill of the empty list, until the list is first read (or emptied, so
  // that a fill nobody reads costs neither a heap string per entry nor a sort). While it
  // holds texts, items_ is empty.
  mutable vk::ListTexts filled_;
  std::vector<int> tabStops_;
  int caret_ = 0;
  int anchor_ = 0;
  int top_ = 0;
  int capacity_ = -1;
  int refusal_ = LB_ERR;
};

class CComboBox : public CWnd {
 public:
  int AddString(const char* text);
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return sel_; }
  int SetCurSel(int index);
  void ResetContent();
  const std::string& ItemText(int index) const { return items_[static_cast<size_t>(index)]; }
  void SetCapacity(int capacity, int refusal) {
    capacity_ = capacity;
    refusal_ = refusal;
  }
  // A user selection (notifies the parent).
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  int sel_ = CB_ERR;
  int capacity_ = -1;
  int refusal_ = CB_ERR;
};

class CBitmapButton : public CButton {
 public:
  BOOL LoadBitmaps(const char* name);
  BOOL SubclassDlgItem(int id, CWnd* parent);
  void SizeToContent();

 private:
  std::string bitmap_;
  CButton* target_ = nullptr;
};
