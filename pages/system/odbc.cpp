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

}  // namespace

BOOL CSystem::FillOdbcList(CListBox* list, CWaitCursor* wait) {
  // The caller has emptied the list, so its records go too.
  m_lines.Clear();
  for (CString& name : KeyNames(kSourcesSection)) {
    CString value = GetPrivateProfileString(kSourcesSection, name, "", kOdbcFile);
    if (AddListEntry(list, m_lines, vk::model::MakeDataSourceLine(std::move(name.str()), std::move(value.str()))) ==
        LB_ERR) {
      if (wait) wait->End();
      MessageBox(nullptr, "Cannot add ODBC Data Sources to the ListBox.", kMessageCaption, MB_ICONERROR);
      return FALSE;
    }
  }
  if (m_lines.Empty()) AddListEntry(list, m_lines, vk::model::MakePlaceholderLine());
  return TRUE;
}

void CSystem::OnOdbc() {
  // The selection is shown but not recorded: the next show puts back the recorded one.
  FilterCombo()->SetCurSel(vk::model::kOdbcFilter);
  CListBox* list = SystemList();
  EmptyList();
  GetDlgItem(IDC_SYSTEM_PRINT)->SetWindowText("Print Selected ODBC");
  UpdateWindow();
  FillOdbcList(list, nullptr);
  UpdateWindow();
  WinExec("control.exe ODBC", SW_SHOW);
}

CString CSystem::MakeOdbcReport(CListBox* list) {
  // The lines are the records; the list tells which of them are selected.
  int count = m_lines.Count();
  if (count == 1 && m_lines.At(0).text == kPlaceholder) return CString();
  int selected = list->GetSelCount();
  if (selected == 0) return CString();

  CWaitCursor wait;
  CString report;
  int done = 0;
  for (int i = 0; i < count; ++i) {
    if (list->GetSel(i) <= 0) continue;
    ++done;
    CString section(vk::model::ReportSectionOf(m_lines.At(i)));
    report += "[" + section + "]\r\n";
    for (const CString& key : KeyNames(section)) {
      CString value = GetPrivateProfileString(section, key, "", kOdbcFile);
      if (!value.IsEmpty()) report += key + "=" + value + "\r\n";
    }
    if (done < selected) report += "\r\n";
  }
  return report;
}
