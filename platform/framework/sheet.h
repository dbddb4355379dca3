// The property sheet: its pages and tabs, its buttons, its modal run.
#pragma once

#include <vector>

#include "platform/framework/dialog.h"

class CPropertySheet : public CWnd {
 public:
  CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const { return pages_[static_cast<size_t>(index)]; }
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  // Switches tabs as a user does: validation of the old page, hide, create, show.
  BOOL SetActivePage(int index);
  virtual int DoModal();
  void EndSheet(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  bool Minimized() const { return (style_ & WS_MINIMIZE) != 0; }
  void Minimize();
  void Restore();
  // The natural size of the sheet in pixels.
  void NaturalSize(int& width, int& height) const;
  // The page area inside the sheet, relative to the sheet's top-left corner.
  CRect PageArea() const;

 protected:
  static const vk::fw::MessageMap* GetThisMessageMap();
  const vk::fw::MessageMap* GetMessageMap() const override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // OK processing: the active page's data exchange, then the sheet ends with IDOK.
  void OnOK();
  void OnCancel();
  bool CreatePageWindow(CPropertyPage* page);

  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  UINT selectPage_ = 0;
  bool ended_ = false;
  int result_ = 0;
  CRect normalRect_;
};
