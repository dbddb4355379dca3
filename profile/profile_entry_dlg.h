// The location prompt: asks for a profile file name, a section and a key.
#pragma once

#include "platform/framework/wnd.h"

class CProfileEntryDlg : public CDialog {
 public:
  CProfileEntryDlg();
  ~CProfileEntryDlg() override;

  CString m_strCaption;   // the window title; the caller sets it before DoModal
  CString m_strFileName;  // edit 1027: a path or a bare file name
  CString m_strSection;   // edit 1028
  CString m_strEntry;     // edit 1029: the key

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
};
