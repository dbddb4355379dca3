// The ODBC data sources of odbc.ini: the list shown for the filter item "*.odbc", the
// ODBC... command and the report of the selected data sources.
#include <vector>

#include "model/modules.h"
#include "pages/shared.h"
#include "pages/system/system_page.h"
#include "res/ids.h"

using namespace vk::res;
using vk::model::kPlaceholder;

namespace {

constexpr const char* kOdbcFile = "odbc.ini";
constexpr const char* kSourcesSection = "ODBC Data Sources";

// The key names of a section of odbc.ini, in file order. The listing is read whole, so
// no data source or setting is lost however many there are.
std::vector<CString> KeyNames(const char* section) {
  CString listing = GetPrivateProfileString(section, nullptr, "", kOdbcFile);
  std::vector<CString> names;
  const std::string& bytes = listing.str();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    if (end == start) break;  // an empty name ends the listing
    names.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The data source named by an ODBC entry "name [value]": the text before the blank that
// precedes the last "[". A line without "[" names itself.
CString SourceName(const CString& entry) {
  int bracket = entry.ReverseFind('[');
  if (bracket < 0) return entry;
  return entry.Left(bracket - 1);
}

}  // namespace

BOOL CSystem::FillOdbcList(CListBox* list, CWaitCursor* wait) {
  for (const CString& name : KeyNames(kSourcesSection)) {
    CString value = GetPrivateProfileString(kSourcesSection, name, "", kOdbcFile);
    CString entry = name + " [" + value + "]";
    if (list->AddString(entry) == LB_ERR) {
      if (wait) wait->End();
      MessageBox(nullptr, "Cannot add ODBC Data Sources to the ListBox.", kMessageCaption, MB_ICONERROR);
      return FALSE;
    }
  }
  if (list->GetCount() == 0) list->AddString(kPlaceholder);
  return TRUE;
}

void CSystem::OnOdbc() {
  // The selection is shown but not recorded: the next show puts back the recorded one.
  FilterCombo()->SetCurSel(vk::model::kOdbcFilter);
  CListBox* list = SystemList();
  if (list->GetCount() > 0) list->ResetContent();
  GetDlgItem(IDC_SYSTEM_PRINT)->SetWindowText("Print Selected ODBC");
  UpdateWindow();
  FillOdbcList(list, nullptr);
  UpdateWindow();
  WinExec("control.exe ODBC", SW_SHOW);
}

CString CSystem::MakeOdbcReport(CListBox* list) {
  int count = list->GetCount();
  if (count == 1 && GetListItemText(list, 0) == kPlaceholder) return CString();
  int selected = list->GetSelCount();
  if (selected == 0) return CString();

  CWaitCursor wait;
  CString report;
  int done = 0;
  for (int i = 0; i < count; ++i) {
    if (list->GetSel(i) <= 0) continue;
    ++done;
    CString name = SourceName(GetListItemText(list, i));
    report += "[" + name + "]\r\n";
    for (const CString& key : KeyNames(name)) {
      CString value = GetPrivateProfileString(name, key, "", kOdbcFile);
      if (!value.IsEmpty()) report += key + "=" + value + "\r\n";
    }
    if (done < selected) report += "\r\n";
  }
  return report;
}
