// The About box: the title line and the logo.
#pragma once

#include "platform/framework/wnd.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);

  CString m_strTitle;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  CBitmapButton m_logo;
};
