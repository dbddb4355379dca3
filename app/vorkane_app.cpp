#include "app/vorkane_app.h"

#include "app/display_sheet.h"

BOOL CVorkaneApp::InitInstance() {
  SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  LoadStdProfileSettings();
  CDisplaySheet sheet;
  sheet.DoModal();
  // No message loop follows: the program ends with the sheet.
  return FALSE;
}
