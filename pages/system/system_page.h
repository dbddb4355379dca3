#pragma once

#include "platform/framework/wnd.h"

class CSystem : public CPropertyPage {
 public:
  CSystem() : CPropertyPage(105, 0) {}
};
