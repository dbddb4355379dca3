// The Config page: the configuration list and the Master and Slave snapshots.
#pragma once

#include <cstdint>
#include <string>

#include "model/list_records.h"
#include "platform/framework/wnd.h"
#include "res/ids.h"

class CConfigure : public CPropertyPage {
 public:
  CConfigure();
  ~CConfigure() override;

  // The module-type filter: the lower-cased name part of `entry` when it passes the
  // filter at `index`, "NOPE" when it does not. Uses no page state; the System and
  // Compare pages call it on a temporary object.
  CString FilterModuleName(CString entry, int16_t index);

  // The Master and Slave form of a Memory Files entry: its file detail without the
  // detail's last character, ", ", the name in capitals; "No Info., " and the entry
  // when no module of that name is loaded.
  // `detailKind` is [Options] Display, which the caller reads once for a whole save.
  CString MakeDetailedEntry(const CString& entry, int detailKind);

  // What the page keeps, in the order of the lists that show it: the configuration list
  // being edited (Existing files) and the loaded modules that pass the filter (Memory
  // Files), each module with its path and handle.
  const vk::model::ListRecords<std::string>& ExistingEntries() const { return m_existing; }
  const vk::model::ListRecords<vk::model::ModuleEntry>& MemoryEntries() const { return m_memory; }

  // Name of the list that SaveAs writes, for the messages.
  CString m_strListName;
  // The Module Name edit as the data exchange leaves it.
  CString m_strModuleName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnShowWindow(BOOL show, UINT status);
  void OnDblclkExisting();
  void OnSelchangeExisting();
  void OnChangeModuleName();
  void OnSelchangeFilter();
  void OnAddName();
  void OnReplaceEntry();
  void OnSaveAs();
  void OnRemoveSelected();
  void OnCopyFromMemory();
  void OnDeleteAll();

  void LoadConfigurationList();
  void FillMemoryFiles();
  void ShowCurrentEntry();
  void UpdateNameButtons();
  void UpdateListButtons();

 private:
  // The page refreshes on every second show-window message: the sheet sends one when
  // it shows the page and one when it hides it.
  int16_t m_bShowToggle = 1;

  CListBox* ExistingFiles() { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_CONFIG_EXISTING)); }
  CListBox* MemoryFiles() { return static_cast<CListBox*>(GetDlgItem(vk::res::IDC_CONFIG_MEMORY)); }
  CEdit* ModuleName() { return static_cast<CEdit*>(GetDlgItem(vk::res::IDC_CONFIG_MODULE_NAME)); }
  CComboBox* Filter() { return static_cast<CComboBox*>(GetDlgItem(vk::res::IDC_CONFIG_FILTER)); }
  vk::model::ListRecords<std::string> m_existing;
  vk::model::ListRecords<vk::model::ModuleEntry> m_memory;
  // The text of an Existing files entry, empty where the list has none.
  CString ExistingText(int index) const;

  CString ReadModuleName();
  void EmptyModuleName();
  void ShowError(const CString& text);

  DECLARE_MESSAGE_MAP()
};
