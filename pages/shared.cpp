#include "pages/shared.h"

#include "model/modules.h"
#include "platform/system.h"

int16_t g_bRefreshSystemPage = 1;

CString GetListItemText(CListBox* list, int index) {
  int length = list->GetTextLen(index);
  if (length == LB_ERR) return CString();
  CString text;
  list->GetText(index, text);
  return text;
}

bool NamesNeedEscapes() {
  // The classic machine's names are 8.3 names, which hold neither character.
  return vk::System().MaxFileName() > 12;
}

CString FileNameOf(const CString& path) { return CString(FileNamePart(path.str())); }

std::string_view FileNamePart(std::string_view path) {
  char separator = vk::System().DirectorySeparator();
  return vk::FileNameOf(path, std::string_view(&separator, 1));
}

void ReplaceEditText(CWnd* box, const CString& text) {
  auto* edit = static_cast<CEdit*>(box);
  edit->SetSel(0, -1, TRUE);
  edit->Clear();
  edit->ReplaceSel(text);
}

int GetProfileInt(const vk::model::IntKey& key) {
  return AfxGetApp()->GetProfileInt(key.section, key.name, key.fallback);
}

BOOL WriteProfileInt(const vk::model::IntKey& key, int value) {
  return AfxGetApp()->WriteProfileInt(key.section, key.name, value);
}

vk::model::CaseMap HostCase() {
  // The rules lower-case nothing but file names and paths, which keep their case where
  // the machine tells case apart.
  return {[](std::string& text) { vk::System().AnsiUpper(text); },
          [](std::string& text) {
            if (!vk::System().FileNamesKeepCase()) vk::System().AnsiLower(text);
          }};
}
