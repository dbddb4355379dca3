// The program's dialog templates: the About box, the six property pages and the location
// prompt, as a resource compiler would have laid them out.
#pragma once

#include "platform/framework/templates.h"
#include "res/ids.h"

namespace vk::res {

// Every template id, in ascending order, for callers that want to walk them all.
constexpr int kDialogIds[] = {IDD_ABOUT,   IDD_CONFIG,  IDD_TASK,    IDD_SYSTEM,
                              IDD_SYS32,   IDD_OPTIONS, IDD_COMPARE, IDD_PROFILE_ENTRY};

// The template with this id, or nullptr when there is none. The templates live for the
// whole run; the pointer stays valid.
const vk::fw::DialogTemplate* FindDialog(int id);

}  // namespace vk::res
