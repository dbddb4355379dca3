/*
 * Resolves string ids by a linear scan of a constant table; the returned literals last as long as
 * the program.
 */
#include "res/strings.h"

namespace vk::res {
namespace {

struct StringEntry {
  UINT id;
  const char* text;
};

constexpr StringEntry kStrings[] = {
    {IDS_SHEET_CAPTION, "Vorkane"},
    {IDS_SYSMENU_ABOUT, "&About Vorkane..."},
    {IDS_SYSMENU_HELP, "&Help..."},
    {IDS_SYSMENU_EXIT, "E&xit Vorkane"},
    {IDS_FW_MAX_CHARS, "Please enter no more than %1 characters."},
    {IDS_FW_MOVE, "&Move"},
    {IDS_FW_CLOSE, "&Close"},
};

}  // namespace

const char* FindString(UINT id) {
  // The first match wins, hiding any later duplicate id.
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

}  // namespace vk::res
