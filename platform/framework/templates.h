// Dialog templates as plain data: what a resource compiler would have produced.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Control styles (the classic bit values, so templates read like resource scripts).
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFONT = 0x0040;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_OWNERDRAW = 0x000B;

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_BLACKFRAME = 0x0007;

namespace vk::fw {

enum class ControlKind {
  Static,      // text label (SS_LEFT / SS_RIGHT)
  Frame,       // black frame or line (SS_BLACKFRAME)
  GroupBox,    // BS_GROUPBOX
  PushButton,  // BS_PUSHBUTTON or BS_DEFPUSHBUTTON
  OwnerDraw,   // BS_OWNERDRAW (the About box's logo)
  CheckBox,    // BS_AUTOCHECKBOX
  Edit,
  ListBox,
  ComboBox,    // CBS_DROPDOWNLIST
};

constexpr int IDC_STATIC = -1;

struct ControlTemplate {
  ControlKind kind;
  int id;             // IDC_STATIC for none
  std::string text;   // caption (empty for lists, combos, frames)
  int x, y, cx, cy;   // dialog units
  DWORD style;        // control styles as above, plus WS_ bits
  std::vector<std::string> items;  // a combo box's initialisation data
};

struct DialogTemplate {
  int id;
  std::string caption;
  int x, y, cx, cy;  // dialog units
  DWORD style;
  std::string font;  // face name
  int pointSize;
  std::vector<ControlTemplate> controls;  // template order = tab order
};

}  // namespace vk::fw
