// The application object: dialog colours, the framework's settings, one modal sheet.
#pragma once

#include "platform/framework/wnd.h"

class CVorkaneApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
