#pragma once

#include "platform/framework/wnd.h"

class CSys32 : public CPropertyPage {
 public:
  CSys32() : CPropertyPage(108, 0) {}
};
