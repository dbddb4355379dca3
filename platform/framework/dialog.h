// Dialogs and property pages: the modal run, data exchange and validation.
#pragma once

#include "platform/framework/window.h"

// One run of data exchange, in one direction; UpdateData builds it on the stack, so a
// DoDataExchange must not keep the pointer.
class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  // TRUE copies from the controls to the variables and validates, FALSE fills the controls.
  BOOL m_bSaveAndValidate;
  // Once set it stays set for the run, whatever later fields do.
  bool failed = false;
  void Fail() { failed = true; }
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;
  // Answers the result given to EndDialog, or -1 when the template is not found.
  virtual int DoModal();
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  int TemplateId() const { return templateId_; }
  // The default push button of the dialog, 0 when none.
  int DefaultButtonId() const;

 protected:
  virtual BOOL OnInitDialog();
  // Overrides list the DDX and DDV calls; with none, UpdateData succeeds.
  virtual void DoDataExchange(CDataExchange* dx) {}
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Creates the window from the template (controls, then WM_INITDIALOG).
  bool CreateFromTemplate(CWnd* parent, bool child);
  void DestroyDialogWindow();

  // Null makes DoModal take the topmost window as the owner.
  CWnd* m_pParentWnd = nullptr;
  bool ended_ = false;
  int result_ = 0;
  friend class CPropertySheet;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  CPropertyPage(UINT templateId, UINT captionId = 0);
  CString TabLabel() const;
  CPropertySheet* Sheet() const { return sheet_; }

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Empty, so a page does not end itself as a dialog does.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CPropertySheet* sheet_ = nullptr;
  friend class CPropertySheet;
};
