#pragma once

#include "platform/framework/wnd.h"

class CCompare : public CPropertyPage {
 public:
  CCompare() : CPropertyPage(111, 0) {}
};
