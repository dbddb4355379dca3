// The controls: buttons, edits, list boxes and combo boxes, with the behaviour the pages
// rely on. Program calls never notify; user actions do.
#include <algorithm>
#include <iterator>
#include <cstring>

#include "platform/framework/frontend.h"
#include "platform/framework/resources.h"
#include "platform/framework/wnd.h"
#include "platform/records.h"

namespace {

// Sorted insertion point: after every entry that compares equal. The entries are in
// sorted order, so a binary search finds the same place a scan from the front would.
size_t SortedPosition(const std::vector<std::string>& items, const std::string& text) {
  return static_cast<size_t>(
      std::upper_bound(items.begin(), items.end(), text,
                       [](const std::string& t, const std::string& e) { return vk::CompareListOrder(t, e) < 0; }) -
      items.begin());
}

void Notify(CWnd* control, UINT code) {
  if (CWnd* parent = control->GetParent()) parent->SendCommand(code, control->GetDlgCtrlID());
}

}  // namespace

// Buttons ------------------------------------------------------------------

void CButton::SetCheck(int check) { check_ = check; }

void CButton::Click() {
  if (controlKind_ == vk::fw::ControlKind::CheckBox) check_ = check_ ? 0 : 1;
  Notify(this, BN_CLICKED);
}

BOOL CBitmapButton::LoadBitmaps(const char* name) {
  bitmap_ = name ? name : "";
  int w, h;
  return vk::fw::BitmapSize(bitmap_.c_str(), w, h);
}

BOOL CBitmapButton::SubclassDlgItem(int id, CWnd* parent) {
  CWnd* w = parent ? parent->GetDlgItem(id) : nullptr;
  target_ = dynamic_cast<CButton*>(w);
  return target_ != nullptr;
}

void CBitmapButton::SizeToContent() {
  int w, h;
  if (!target_ || !vk::fw::BitmapSize(bitmap_.c_str(), w, h)) return;
  CRect r = target_->Rect();
  target_->MoveWindow(r.left, r.top, w, h, FALSE);
}

// Edit ---------------------------------------------------------------------

void CEdit::SetSel(int start, int end, BOOL) {
  int len = static_cast<int>(text_.size());
  if (start == -1) {
    selStart_ = selEnd_;
    return;
  }
  if (end < 0 || end > len) end = len;
  if (start > len) start = len;
  if (start > end) std::swap(start, end);
  selStart_ = start;
  selEnd_ = end;
}

void CEdit::Changed(const std::string& before) {
  if (text_ != before) Notify(this, EN_CHANGE);
}

void CEdit::Clear() {
  if (selStart_ >= selEnd_) return;
  std::string before = text_;
  text_.erase(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_));
  selEnd_ = selStart_;
  Changed(before);
}

void CEdit::ReplaceSel(const char* text, BOOL) {
  std::string before = text_;
  std::string insert = text ? text : "";
  text_.erase(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_));
  if (limit_ > 0) {
    int room = limit_ - static_cast<int>(text_.size());
    if (room < 0) room = 0;
    if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<size_t>(room));
  }
  text_.insert(static_cast<size_t>(selStart_), insert);
  selStart_ += static_cast<int>(insert.size());
  selEnd_ = selStart_;
  Changed(before);
}

void CEdit::LimitText(int chars) { limit_ = chars > 0 ? chars : 0; }

void CEdit::SetText(const std::string& text) {
  std::string before = text_;
  text_ = text;
  selStart_ = selEnd_ = 0;
  Changed(before);
}

void CEdit::Type(const std::string& text) {
  std::string before = text_;
  text_ = text;
  if (limit_ > 0 && static_cast<int>(text_.size()) > limit_) text_.resize(static_cast<size_t>(limit_));
  selStart_ = selEnd_ = static_cast<int>(text_.size());
  // Typing over the whole text changes it at every keystroke, even when the keys give
  // back the text that was there: only when there is nothing to delete and nothing to
  // type does the edit stay as it was.
  if (!before.empty() || !text_.empty())
    Notify(this, EN_CHANGE);
}

// List box -----------------------------------------------------------------

int CListBox::InsertAt(size_t pos, std::string text) {
  if (capacity_ >= 0 && static_cast<int>(Items().size()) >= capacity_) return refusal_;
  Items().insert(pos, Item{std::move(text), false});
  return static_cast<int>(pos);
}

int CListBox::AddString(const char* text) {
  std::string t = text ? text : "";
  size_t pos = Items().size();
  // A sorted list goes after every entry that sorts at or before the new one: at the end
  // when its last entry does, as when a fill comes in order.
  if (Sorted() && !Items().empty() && vk::CompareListOrder(Items().back().text, t) > 0)
    pos = Items().UpperBound([&](const Item& i) { return vk::CompareListOrder(i.text, t) > 0; });
  return InsertAt(pos, std::move(t));
}

size_t CListBox::AddStrings(const std::vector<std::string>& texts, int& refusal) {
  return AddStrings(std::vector<std::string_view>(texts.begin(), texts.end()), refusal);
}

size_t CListBox::AddStrings(const std::vector<std::string_view>& texts, int& refusal, std::string_view within) {
  refusal = 0;
  size_t count = texts.size();
  if (capacity_ >= 0) {
    size_t had = static_cast<size_t>(GetCount());
    size_t room = had >= static_cast<size_t>(capacity_) ? 0 : static_cast<size_t>(capacity_) - had;
    if (count > room) {
      count = room;
      refusal = refusal_;
    }
  }
  if (count == 0) return 0;
  if (GetCount() == 0) {
    // Kept as texts, sorted as the adds one by one would sort them, until the list is read.
    filled_.Clear(Sorted());
    filled_.Add(texts, count, within);
    return count;
  }
  auto before = [](const Item& a, const Item& b) { return vk::CompareListOrder(a.text, b.text) < 0; };
  std::vector<Item> added;
  added.reserve(count);
  for (size_t i = 0; i < count; ++i) added.push_back(Item{std::string(texts[i]), false});
  // One by one, each new entry goes after every entry that sorts at or before it, the
  // earlier ones and the new ones before it: a stable sort of the new entries, merged
  // after the equal ones already there, is that order. A fill that comes in order is
  // checked once and appended when it starts at or after the last entry.
  if (!Sorted()) {
    Items().append(std::move(added));
    return count;
  }
  if (!std::is_sorted(added.begin(), added.end(), before)) std::stable_sort(added.begin(), added.end(), before);
  if (!before(added.front(), Items().back())) {
    items_.append(std::move(added));
    return count;
  }
  std::vector<Item> had = items_.take(), all;
  all.reserve(had.size() + added.size());
  std::merge(std::make_move_iterator(had.begin()), std::make_move_iterator(had.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(all),
             before);
  items_.assign(std::move(all));
  return count;
}

vk::fw::ChunkedItems<CListBox::Item>& CListBox::Items() const {
  if (!filled_.Empty()) {
    std::vector<Item> all;
    all.reserve(static_cast<size_t>(filled_.Count()));
    for (std::string_view text : filled_.All()) all.push_back(Item{std::string(text), false});
    filled_.Clear();
    items_.append(std::move(all));
  }
  return items_;
}

int CListBox::DeleteString(UINT index) {
  if (index >= Items().size()) return LB_ERR;
  Items().erase(index);
  int count = GetCount();
  if (static_cast<int>(index) < caret_) --caret_;
  caret_ = std::clamp(caret_, 0, std::max(count - 1, 0));
  anchor_ = std::clamp(anchor_, 0, std::max(count - 1, 0));
  if (top_ >= count) top_ = std::max(count - 1, 0);
  return count;
}

void CListBox::ResetContent() {
  items_.clear();
  filled_.Clear();
  caret_ = anchor_ = top_ = 0;
}

int CListBox::GetText(int index, CString& text) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  text = Items()[static_cast<size_t>(index)].text;
  return text.GetLength();
}

int CListBox::GetTextLen(int index) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  return static_cast<int>(Items()[static_cast<size_t>(index)].text.size());
}

int CListBox::GetCurSel() const {
  if (Extended()) return caret_;
  int index = 0, found = LB_ERR;
  Items().ForEach([&](const Item& item) {
    if (item.selected && found == LB_ERR) found = index;
    ++index;
  });
  return found;
}

int CListBox::SetCurSel(int index) {
  if (Extended()) return LB_ERR;
  Items().ForEach([](Item& item) { item.selected = false; });
  if (index < 0 || index >= GetCount()) return LB_ERR;
  Items()[static_cast<size_t>(index)].selected = true;
  caret_ = index;
  return index;
}

int CListBox::GetSel(int index) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  return Items()[static_cast<size_t>(index)].selected ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
  if (!Extended()) return LB_ERR;
  if (index == -1) {
    Items().ForEach([&](Item& item) { item.selected = select != FALSE; });
    return 0;
  }
  if (index < 0 || index >= GetCount()) return LB_ERR;
  Items()[static_cast<size_t>(index)].selected = select != FALSE;
  if (select) caret_ = index;
  return 0;
}

int CListBox::GetSelCount() const {
  if (!Extended()) return LB_ERR;
  int count = 0;
  Items().ForEach([&](const Item& item) { count += item.selected ? 1 : 0; });
  return count;
}

BOOL CListBox::SetTabStops(int count, const int* stops) {
  tabStops_.assign(stops, stops + count);
  return TRUE;
}

void CListBox::UserSelect(int index) {
  if (index < 0 || index >= GetCount()) return;
  Items().ForEach([](Item& item) { item.selected = false; });
  Items()[static_cast<size_t>(index)].selected = true;
  caret_ = anchor_ = index;
  if (style_ & LBS_NOTIFY) Notify(this, LBN_SELCHANGE);
}

void CListBox::UserToggle(int index) {
  if (!Extended()) return UserSelect(index);
  if (index < 0 || index >= GetCount()) return;
  auto& item = Items()[static_cast<size_t>(index)];
  item.selected = !item.selected;
  caret_ = anchor_ = index;
  if (style_ & LBS_NOTIFY) Notify(this, LBN_SELCHANGE);
}

void CListBox::UserExtendTo(int index) {
  if (!Extended()) return UserSelect(index);
  if (index < 0 || index >= GetCount()) return;
  int lo = std::min(anchor_, index), hi = std::max(anchor_, index);
  int i = 0;
  Items().ForEach([&](Item& item) {
    item.selected = i >= lo && i <= hi;
    ++i;
  });
  caret_ = index;
  if (style_ & LBS_NOTIFY) Notify(this, LBN_SELCHANGE);
}

void CListBox::UserDoubleClick(int index) {
  if (index < 0 || index >= GetCount()) return;
  UserSelect(index);
  UserSecondClick(index);
}

void CListBox::UserSecondClick(int index) {
  if (index < 0 || index >= GetCount()) return;
  if (style_ & LBS_NOTIFY) Notify(this, LBN_DBLCLK);
}

// Combo box ----------------------------------------------------------------

int CComboBox::AddString(const char* text) {
  if (capacity_ >= 0 && GetCount() >= capacity_) return refusal_;
  std::string t = text ? text : "";
  size_t pos = (style_ & CBS_SORT) ? SortedPosition(items_, t) : items_.size();
  items_.insert(items_.begin() + static_cast<long>(pos), t);
  if (sel_ >= static_cast<int>(pos)) ++sel_;
  return static_cast<int>(pos);
}

int CComboBox::SetCurSel(int index) {
  if (index < 0 || index >= GetCount()) {
    sel_ = CB_ERR;
    return CB_ERR;
  }
  sel_ = index;
  return index;
}

void CComboBox::ResetContent() {
  items_.clear();
  sel_ = CB_ERR;
}

void CComboBox::UserSelect(int index) {
  if (index < 0 || index >= GetCount()) return;
  sel_ = index;
  Notify(this, CBN_SELCHANGE);
}
