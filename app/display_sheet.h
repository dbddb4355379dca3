// The main property sheet: the five pages, the relabelled buttons, the added system-menu
// items, the minimise box and the stored window position.
#pragma once

#include "pages/compare/compare.h"
#include "pages/config/configure.h"
#include "pages/options/options.h"
#include "pages/system/sys32.h"
#include "pages/system/system_page.h"
#include "pages/task/display.h"
#include "platform/framework/wnd.h"

class CDisplaySheet : public CPropertySheet {
 public:
  CDisplaySheet();

  // The pages, constructed in this order and destroyed in the reverse order.
  CConfigure m_pageConfig;
  CDisplay m_pageTask;
  CSystem m_pageSystem;
  CSys32 m_pageSys32;
  COptions m_pageOptions;
  CCompare m_pageCompare;

 protected:
  BOOL OnNcCreate(LPCREATESTRUCT cs);
  void OnShowWindow(BOOL show, UINT status);
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnDestroy();
  void OnAbout();
  void OnHelp();

  DECLARE_MESSAGE_MAP()
};
