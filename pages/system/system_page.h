// The System page: counters, the loaded modules by file type, the ODBC data sources,
// and printing through a text editor.
#pragma once

#include "model/list_records.h"
#include "model/system_lines.h"
#include "platform/framework/wnd.h"
#include "platform/system.h"
#include "res/ids.h"

class CSystem : public CPropertyPage {
 public:
  CSystem();
  ~CSystem() override;

  // File entry: file name, ", ", the full path unchanged. Reads only its argument.
  CString MakeFileEntry(const MODULEENTRY& module);
  // System list entry: file name, one or two tabs, the lower-cased path.
  CString MakeSystemEntry(const MODULEENTRY& module);

  // Free memory and the number of tasks, into the members and the two boxes.
  void UpdateCounters();
  // Refills the list according to the filter combo and records the filter.
  void FillSystemList();

  // Adds one entry per ODBC data source to `list` (already empty), or "None.". On a
  // refused entry it ends the caller's wait cursor `wait` (none for a caller that shows
  // none), shows the failure and answers FALSE.
  BOOL FillOdbcList(CListBox* list, CWaitCursor* wait);
  // The selected data sources with all their settings; empty when there is nothing.
  CString MakeOdbcReport(CListBox* list);
  // The selected lines of `list`, each ended by CR LF; empty when nothing is selected.
  CString MakeModuleReport(CListBox* list);

  // What the list shows, line by line in its order: the modules or the data sources
  // with what each was made from. The list control is its view.
  const vk::model::ListRecords<vk::model::SystemLine>& Lines() const { return m_lines; }

  CString m_strMemory;
  CString m_strTasks;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
  void OnOdbc();
  void PrintSelected();

 private:
  CListBox* SystemList() { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_SYSTEM_LIST)); }
  CComboBox* FilterCombo() { return static_cast<CComboBox*>(GetDlgItem(vk::res::IDC_SYSTEM_FILTER)); }
  // Empties the list and its records.
  void EmptyList();

  vk::model::ListRecords<vk::model::SystemLine> m_lines;

  DECLARE_MESSAGE_MAP()
};
