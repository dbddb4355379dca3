// The dialog templates, written the way a resource script reads: one line per control, in
// tab order, each label immediately before the control it names so that the label's
// mnemonic moves the focus to that control.
//
// Labels whose size the layout does not fix are given about 4 dialog units per character
// and a height of 8, cut back where the labelled control starts sooner on the same line.

#include "res/dialogs.h"

#include <string>
#include <utility>
#include <vector>

namespace vk::res {
namespace {

using vk::fw::ControlKind;
using vk::fw::ControlTemplate;
using vk::fw::DialogTemplate;
using vk::fw::IDC_STATIC;

// Builders for the control statements of a resource script. Each adds the style bits
// that the matching statement implies (push buttons, edits, lists and combos are tab
// stops; lists and edits have a border), so the tables below name only what matters.

ControlTemplate Label(const char* text, int x, int y, int cx, int cy = 8) {
  return {ControlKind::Static, IDC_STATIC, text, x, y, cx, cy, SS_LEFT, {}};
}

ControlTemplate RightLabel(const char* text, int x, int y, int cx, int cy = 8) {
  return {ControlKind::Static, IDC_STATIC, text, x, y, cx, cy, SS_RIGHT, {}};
}

ControlTemplate StaticText(int id, const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::Static, id, text, x, y, cx, cy, SS_LEFT, {}};
}

ControlTemplate BlackFrame(int x, int y, int cx, int cy) {
  return {ControlKind::Frame, IDC_STATIC, "", x, y, cx, cy, SS_BLACKFRAME, {}};
}

ControlTemplate GroupBox(const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::GroupBox, IDC_STATIC, text, x, y, cx, cy, BS_GROUPBOX, {}};
}

ControlTemplate PushButton(int id, const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::PushButton, id, text, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP, {}};
}

ControlTemplate DefPushButton(int id, const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::PushButton, id, text, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP, {}};
}

ControlTemplate OwnerDrawButton(int id, const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::OwnerDraw, id, text, x, y, cx, cy, BS_OWNERDRAW | WS_TABSTOP, {}};
}

ControlTemplate CheckBox(int id, const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::CheckBox, id, text, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP, {}};
}

ControlTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style) {
  return {ControlKind::Edit, id, "", x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | style, {}};
}

ControlTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style) {
  return {ControlKind::ListBox, id, "", x, y, cx, cy, WS_BORDER | WS_TABSTOP | style, {}};
}

// A list that only stores data: it sits outside the visible area, so it is no tab stop and
// the keyboard focus can never land on it.
ControlTemplate StoreList(int id, int x, int y, int cx, int cy, DWORD style) {
  return {ControlKind::ListBox, id, "", x, y, cx, cy, WS_BORDER | style, {}};
}

ControlTemplate DropDownList(int id, int x, int y, int cx, int cy, DWORD style,
                             std::vector<std::string> items = {}) {
  return {ControlKind::ComboBox, id, "",  x, y, cx, cy, CBS_DROPDOWNLIST | WS_TABSTOP | style,
          std::move(items)};
}

DialogTemplate Page(int id, const char* caption, std::vector<ControlTemplate> controls) {
  return {id, caption, 0, 0, 211, 123, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
          std::move(controls)};
}

// The module-type filter shared by the System, Config and Compare pages; the System page
// adds the ODBC item after these ten.
std::vector<std::string> ModuleFilterItems() {
  return {"*.*",         "*.cpl",       "*.dll", "*.drv", "*.exe",
          "*.exe;*.dll", "*.fon;*.fot", "*.ocx", "*.scr", "*.vbx"};
}

DialogTemplate AboutBox() {
  // 310 units wide, so that the box with its frame fits an 80-column terminal (4 units a
  // column); the notices are short enough for their 150 units.
  return {IDD_ABOUT, "About Vorkane", 34, 22, 310, 133,
          DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8,
          {
              OwnerDrawButton(IDC_ABOUT_LOGO, "LOGO", 5, 10, 108, 116),
              StaticText(IDC_ABOUT_TITLE, "[title]", 118, 12, 150, 8),
              DefPushButton(IDOK, "OK", 272, 10, 32, 14),
              BlackFrame(118, 63, 150, 1),
              Label("Watches loaded programs and modules", 118, 23, 150, 8),
              Label("(c) 2026 the Vorkane developers", 118, 36, 150, 8),
              Label("Provided as is, without any warranty.", 118, 47, 150, 8),
              Label("Task: which listed files are loaded", 118, 74, 150, 8),
              Label("System: memory, tasks, modules, ODBC", 118, 84, 150, 8),
              Label("Config: the file list, its snapshots", 118, 95, 150, 8),
              Label("Compare: what differs in snapshots", 118, 106, 150, 8),
          }};
}

DialogTemplate ConfigPage() {
  return Page(IDD_CONFIG, "Config: ",
              {
                  Label("Existing files:", 10, 5, 55, 8),
                  ListBox(IDC_CONFIG_EXISTING, 10, 15, 80, 100,
                          LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL |
                              LBS_NOINTEGRALHEIGHT),
                  Label("Module Name:", 125, 5, 55, 10),
                  EditText(IDC_CONFIG_MODULE_NAME, 125, 15, 80, 12, ES_AUTOHSCROLL),
                  PushButton(IDC_CONFIG_ADD, "<", 95, 15, 12, 12),
                  PushButton(IDC_CONFIG_REPLACE, "||||", 110, 15, 12, 12),
                  Label("Memory Files:", 125, 30, 55, 8),
                  ListBox(IDC_CONFIG_MEMORY, 125, 40, 79, 55,
                          LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL |
                              LBS_NOINTEGRALHEIGHT),
                  Label("Filter:", 130, 100, 20, 10),
                  DropDownList(IDC_CONFIG_FILTER, 150, 100, 55, 40, WS_VSCROLL, ModuleFilterItems()),
                  PushButton(IDC_CONFIG_COPY, " <", 95, 40, 25, 12),
                  PushButton(IDC_CONFIG_REMOVE, " >", 95, 55, 25, 12),
                  PushButton(IDC_CONFIG_DELETE_ALL, " >>", 95, 70, 25, 12),
                  PushButton(IDC_CONFIG_SAVE_AS, "&SaveAs", 95, 100, 30, 15),
              });
}

DialogTemplate TaskPage() {
  return Page(IDD_TASK, "Task:   ",
              {
                  Label("Existing files:", 5, 5, 55, 8),
                  ListBox(IDC_TASK_LIST, 5, 15, 150, 100,
                          LBS_SORT | LBS_USETABSTOPS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                              WS_VSCROLL),
                  PushButton(IDC_TASK_CLEAR_ITEM, "&Clear Item", 160, 15, 45, 12),
                  PushButton(IDC_TASK_SHELL, "&Shell", 160, 55, 45, 12),
                  PushButton(IDC_TASK_REBOOT, "&Reboot", 160, 72, 45, 12),
                  PushButton(IDC_TASK_RESTART, "R&estart", 160, 87, 45, 12),
                  PushButton(IDC_TASK_POWER_OFF, "&Power Off", 160, 102, 45, 12),
              });
}

DialogTemplate SystemPage() {
  std::vector<std::string> filters = ModuleFilterItems();
  filters.push_back("*.odbc");
  return Page(IDD_SYSTEM, "System: ",
              {
                  Label("Memory:", 5, 7, 28),
                  EditText(IDC_SYSTEM_MEMORY, 35, 5, 75, 12, ES_AUTOHSCROLL | WS_DISABLED),
                  Label("Tasks:", 115, 7, 24),
                  EditText(IDC_SYSTEM_TASKS, 140, 5, 65, 12, ES_AUTOHSCROLL | WS_DISABLED),
                  Label("System Memory List:", 5, 25, 76),
                  ListBox(IDC_SYSTEM_LIST, 6, 36, 199, 64,
                          LBS_SORT | LBS_EXTENDEDSEL | LBS_USETABSTOPS | LBS_NOTIFY |
                              LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL),
                  Label("Filter:", 130, 105, 20),
                  DropDownList(IDC_SYSTEM_FILTER, 150, 105, 55, 45, 0, std::move(filters)),
                  PushButton(IDC_SYSTEM_PRINT, "Print Selected Tasks", 7, 104, 78, 13),
                  PushButton(IDC_SYSTEM_ODBC, "ODBC...", 91, 104, 34, 13),
                  BlackFrame(5, 20, 201, 1),
              });
}

DialogTemplate Sys32Page() {
  return Page(IDD_SYS32, "System: ",
              {
                  Label("Available Memory:", 10, 17, 68),
                  EditText(IDC_SYS32_MEMORY, 79, 15, 105, 12, ES_AUTOHSCROLL | WS_DISABLED),
                  Label("Number of Tasks:", 10, 37, 64),
                  EditText(IDC_SYS32_TASKS, 79, 35, 105, 12, ES_AUTOHSCROLL | WS_DISABLED),
                  Label("System Task/Process List:", 10, 75, 100),
                  DropDownList(IDC_SYS32_MODULES, 10, 85, 194, 30, CBS_SORT | WS_VSCROLL),
                  BlackFrame(10, 70, 196, 1),
              });
}

DialogTemplate OptionsPage() {
  return Page(IDD_OPTIONS, "Options:",
              {
                  CheckBox(IDC_OPTIONS_CONFIRM, "Confirm Action of Tasking prior to execution.", 10, 6, 194, 10),
                  CheckBox(IDC_OPTIONS_DETAILS, "Task: Display File Details", 10, 20, 95, 10),
                  DropDownList(IDC_OPTIONS_DISPLAY, 105, 20, 90, 60, WS_VSCROLL,
                               {"Date Display", "Time Display", "Version Signature",
                                "Version Structure", "File Version", "Product Version"}),
                  CheckBox(IDC_OPTIONS_COMPARE, "Compare: Display only those files which are different.", 10,
                           35, 190, 11),
                  Label("Configure Save As:", 10, 60, 75, 10),
                  DropDownList(IDC_OPTIONS_SAVE_AS, 92, 60, 103, 55, WS_VSCROLL,
                               {"Configuration File", "Master File", "Slave File"}),
                  Label("Print Compared to:", 10, 75, 75, 10),
                  DropDownList(IDC_OPTIONS_PRINT_TO, 92, 75, 103, 45, WS_VSCROLL, {"Notepad", "Write"}),
                  BlackFrame(11, 55, 188, 1),
              });
}

DialogTemplate ComparePage() {
  return Page(IDD_COMPARE, "Compare:",
              {
                  ListBox(IDC_COMPARE_LIST, 5, 5, 200, 80, LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL),
                  Label("Type:", 5, 90, 20),
                  DropDownList(IDC_COMPARE_TYPE, 25, 90, 80, 40, 0,
                               {"Compared Files", "Master Memory Files", "Slave Memory Files"}),
                  Label("Compared:", 115, 90, 35),
                  DropDownList(IDC_COMPARE_FILTER, 150, 90, 55, 40, 0, ModuleFilterItems()),
                  PushButton(IDC_COMPARE_LOAD, " Load...", 5, 105, 30, 12),
                  PushButton(IDC_COMPARE_PRINT, " Print...", 40, 105, 30, 12),
                  PushButton(IDC_COMPARE_SAVE, " Save...", 75, 105, 30, 12),
                  // Right-aligned, so the box reaches close to the edit and the text ends
                  // just before it.
                  RightLabel("Count:", 115, 105, 33),
                  EditText(IDC_COMPARE_COUNT, 150, 105, 55, 12, WS_DISABLED),
                  // The three stores, beyond the page's right edge.
                  StoreList(IDC_COMPARE_COMPARED_STORE, 215, 5, 200, 80, LBS_SORT),
                  StoreList(IDC_COMPARE_MASTER_STORE, 215, 10, 200, 80, LBS_SORT),
                  StoreList(IDC_COMPARE_SLAVE_STORE, 215, 15, 200, 80, LBS_SORT),
              });
}

DialogTemplate ProfileEntryPrompt() {
  // The caller always replaces the caption; this one is only what the template carries.
  return {IDD_PROFILE_ENTRY, "Load Master File", 0, 0, 261, 88,
          DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8,
          {
              Label("File Name:", 5, 10, 40),
              EditText(IDC_PROFILE_FILE_NAME, 46, 10, 149, 12, ES_AUTOHSCROLL),
              Label("Section:", 10, 40, 32),
              EditText(IDC_PROFILE_SECTION, 51, 40, 135, 12, ES_AUTOHSCROLL),
              Label("Entry:", 10, 60, 24),
              EditText(IDC_PROFILE_ENTRY, 51, 60, 135, 12, ES_AUTOHSCROLL),
              DefPushButton(IDOK, "OK", 205, 10, 50, 14),
              PushButton(IDCANCEL, "Cancel", 205, 30, 50, 14),
              GroupBox("Item Selection:", 5, 25, 190, 55),
          }};
}

// Built on first use, so no other static object can see the table before it exists.
const std::vector<DialogTemplate>& AllDialogs() {
  static const std::vector<DialogTemplate> dialogs = {
      AboutBox(),    TaskPage(),    SystemPage(),  Sys32Page(),
      ConfigPage(),  OptionsPage(), ComparePage(), ProfileEntryPrompt(),
  };
  return dialogs;
}

}  // namespace

const vk::fw::DialogTemplate* FindDialog(int id) {
  for (const DialogTemplate& dialog : AllDialogs()) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

}  // namespace vk::res
