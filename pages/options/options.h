#pragma once

#include "platform/framework/wnd.h"

class COptions : public CPropertyPage {
 public:
  COptions() : CPropertyPage(110, 0) {}
};
