// The Options page: six options, each bound to one integer key of [Options] in the
// application profile and written at once when it changes.
#pragma once

#include <cstdint>

#include "model/profile_keys.h"
#include "platform/framework/wnd.h"

class COptions : public CPropertyPage {
 public:
  COptions();
  ~COptions() override;

  // Copies of the check boxes' keys, carried from the profile or a click to the box
  // and to the write; nothing outside the page reads them.
  int16_t m_nConfirm = 1;
  int16_t m_nDetails = 0;
  int16_t m_nCompare = 1;

 protected:
  // The page exchanges no data: every control is bound to its key.
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnShowWindow(BOOL show, UINT status);
  void OnDestroy();
  void OnClickConfirm();
  void OnClickDetails();
  void OnClickCompare();
  void OnSelchangeDisplay();
  void OnSelchangeSaveAs();
  void OnSelchangePrintTo();

 private:
  CButton* Check(int id) { return static_cast<CButton*>(GetDlgItem(id)); }
  CComboBox* Combo(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }
  int16_t ReadCheck(int id, const vk::model::IntKey& key);

  DECLARE_MESSAGE_MAP()
};
