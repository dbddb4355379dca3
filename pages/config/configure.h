#pragma once

#include "platform/framework/wnd.h"

class CConfigure : public CPropertyPage {
 public:
  CConfigure() : CPropertyPage(103, 0) {}
};
