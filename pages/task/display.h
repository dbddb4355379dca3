// The Task page: which files of the configuration list are loaded now, and the actions
// on them and on the machine.
#pragma once

#include <cstdint>
#include <string>

#include "model/list_records.h"
#include "platform/framework/wnd.h"
#include "res/ids.h"
#include "platform/system.h"

class CDisplay : public CPropertyPage {
 public:
  CDisplay();
  ~CDisplay() override;

  // Also used by the Config page on a temporary object: none of these use page state.
  CString ResolveFileName(const CString& item);
  CString GetFileDetails(const CString& fileName);
  CString GetModulePath(const CString& fileName);
  CString GetVersionText(int kind, const CString& path);
  CString FormatVersionInfo(int kind, const VS_FIXEDFILEINFO* info);

  void FillTaskList();
  void FillDetailedTaskList();
  void AddTaskEntry(const CString& item, const CString& mode);

  CString GetEntryName(const CString& entry);
  BOOL CheckEntryModule(const CString& entry);

  // The entries the list shows, in its order ("None." when nothing of the list is loaded).
  const vk::model::ListRecords<std::string>& TaskEntries() const { return m_entries; }

  HMODULE m_hModule = 0;
  int16_t m_nConfirm = 1;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnClearItem();
  void OnShell();
  void OnReboot();
  void OnRestart();

 private:
  void FillList(const char* mode);
  vk::model::ListRecords<std::string> m_entries;
  CListBox* TaskList() { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_TASK_LIST)); }

  DECLARE_MESSAGE_MAP()
};
