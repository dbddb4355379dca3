// The module-type filter shared by the Config, System and Compare pages.
#include "model/modules.h"
#include "pages/config/configure.h"
#include "pages/shared.h"

CString CConfigure::FilterModuleName(CString entry, int16_t index) {
  auto name = vk::model::FilterModuleName(entry.str(), index, HostCase());
  return name ? CString(std::move(*name)) : CString(vk::model::kRejectMarker);
}
