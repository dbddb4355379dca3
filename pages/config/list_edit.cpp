// The Config page's editing of Existing files: add, replace, remove, copy from Memory
// Files and empty the list. None of them writes the profile; only SaveAs does.
#include <string>
#include <vector>

#include "pages/config/configure.h"
#include "pages/shared.h"

namespace {

// The first entry whose text is exactly `text` (case counts), or -1.
int FindEntry(const vk::model::ListRecords<std::string>& entries, const CString& text) {
  const std::vector<std::string>& all = entries.All();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == text.str()) return static_cast<int>(i);
  return -1;
}

}  // namespace

void CConfigure::OnDblclkExisting() {
  // The first click has already shown the entry; the double-click takes it back out.
  ExistingFiles()->SetCurSel(-1);
  EmptyModuleName();
  UpdateListButtons();
  UpdateNameButtons();
  UpdateWindow();
}

void CConfigure::OnAddName() {
  CString name = ReadModuleName();
  CListBox* list = ExistingFiles();
  if (FindEntry(m_existing, name) >= 0) return;
  if (AddListEntry(list, m_existing, name.str()) == LB_ERR) {
    ShowError("Cannot add Task to the " + m_strListName + ".");
    return;
  }
  // Entries selected before stay selected.
  int at = FindEntry(m_existing, name);
  if (at >= 0) list->SetSel(at, TRUE);
  UpdateListButtons();
  UpdateWindow();
}

void CConfigure::OnReplaceEntry() {
  CString name = ReadModuleName();
  CListBox* list = ExistingFiles();
  int count = list->GetCount();
  if (count == 0) {
    UpdateWindow();
    return;
  }
  int current = list->GetCurSel();
  if (list->DeleteString(static_cast<UINT>(current)) == LB_ERR) {
    ShowError("Cannot Update Task to the " + m_strListName + ".");
    return;
  }
  m_existing.Erase(current);
  if (AddListEntry(list, m_existing, name.str()) == LB_ERR) {
    ShowError("Cannot add Task to the " + m_strListName + ".");
    return;
  }
  // Making the new entry current: a list with several selected entries turns the first
  // request down, so there the selection stays as it was.
  for (int i = 0; i < count; ++i) {
    if (list->SetCurSel(i) == LB_ERR) break;
    if (ExistingText(i) == name) break;
  }
  UpdateWindow();
}

void CConfigure::OnRemoveSelected() {
  EmptyModuleName();
  CListBox* list = ExistingFiles();
  int count = list->GetCount();
  if (count > 0) {
    for (int i = count - 1; i >= 0; --i) {
      if (list->GetSel(i) <= 0) continue;
      if (list->DeleteString(static_cast<UINT>(i)) == LB_ERR) {
        ShowError("Cannot Update Task to the " + m_strListName + ".");
        return;
      }
      m_existing.Erase(i);
    }
    if (list->SetSel(0, TRUE) != LB_ERR) ShowCurrentEntry();
  }
  UpdateListButtons();
  UpdateWindow();
}

void CConfigure::OnCopyFromMemory() {
  CListBox* memory = MemoryFiles();
  CListBox* list = ExistingFiles();
  // The last selected Memory Files entry: it ends up as the one selected entry.
  CString last;
  for (int i = 0; i < memory->GetCount(); ++i) {
    int selected = memory->GetSel(i);
    if (selected == LB_ERR) {
      UpdateWindow();
      return;
    }
    if (selected == 0) continue;
    last = i < m_memory.Count() ? CString(m_memory.At(i).name) : CString();
    if (last.IsEmpty() || FindEntry(m_existing, last) >= 0) continue;
    if (AddListEntry(list, m_existing, last.str()) == LB_ERR) {
      ShowError("Cannot add Task to the " + m_strListName + ".");
      return;
    }
  }
  // Entries before the first one equal to the last copied name lose their selection;
  // that one gains it, and the entries after it stay as they were.
  for (int i = 0; i < list->GetCount(); ++i) {
    bool equal = ExistingText(i) == last;
    if (list->SetSel(i, equal ? TRUE : FALSE) == LB_ERR) {
      UpdateWindow();
      return;
    }
    if (equal) break;
  }
  UpdateListButtons();
  ShowCurrentEntry();
  UpdateWindow();
}

void CConfigure::OnDeleteAll() {
  CString question = "Delete the entire " + m_strListName + ".";
  if (MessageBox(nullptr, question, kMessageCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    ResetList(ExistingFiles(), m_existing);
    EmptyModuleName();
  }
  UpdateListButtons();
}
