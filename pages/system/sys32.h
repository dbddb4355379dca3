// The 32-bit System page: free memory, the number of tasks and a drop-down list of every
// loaded module. The main sheet constructs it with its pages but never adds it.
#pragma once

#include "platform/framework/wnd.h"
#include "platform/system.h"

class CSys32 : public CPropertyPage {
 public:
  CSys32();
  ~CSys32() override;

  // Free memory and the number of tasks, into the members and the two boxes.
  void UpdateCounters();
  // Refills the combo with one entry per loaded module and selects the first.
  void FillModuleCombo();
  // Module name, ", ", the full path unchanged. Reads only its argument.
  CString MakeModuleComboEntry(const MODULEENTRY& module);

  CString m_strMemory;
  CString m_strTasks;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnShowWindow(BOOL show, UINT status);

  DECLARE_MESSAGE_MAP()
};
