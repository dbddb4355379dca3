/*
 * Construction installs the program's resources and sets the shared refresh flag.
 */
#include "app/session.h"

#include "pages/shared.h"
#include "res/program_resources.h"

namespace vk {

VorkaneSession::VorkaneSession() {
  SetResources(res::ProgramResources());
  g_bRefreshSystemPage = 1;
}

}  // namespace vk
