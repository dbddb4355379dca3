// The ids of the program's resources: dialog templates, their controls, the program's
// strings and the commands it adds to the system menu. Every user of an id names it
// from here; the numbers are the ones the templates, the stored files and the scripts
// have always used.
#pragma once

#include "platform/types.h"

namespace vk::res {

// Dialog templates.
constexpr int IDD_ABOUT = 100;
constexpr int IDD_CONFIG = 103;
constexpr int IDD_TASK = 104;
constexpr int IDD_SYSTEM = 105;
constexpr int IDD_SYS32 = 108;
constexpr int IDD_OPTIONS = 110;
constexpr int IDD_COMPARE = 111;
constexpr int IDD_PROFILE_ENTRY = 114;

// About box.
constexpr int IDC_ABOUT_LOGO = 129;
constexpr int IDC_ABOUT_TITLE = 1008;

// Task page.
constexpr int IDC_TASK_LIST = 1000;
constexpr int IDC_TASK_SHELL = 1001;
constexpr int IDC_TASK_REBOOT = 1002;
constexpr int IDC_TASK_RESTART = 1003;
constexpr int IDC_TASK_CLEAR_ITEM = 1004;
constexpr int IDC_TASK_POWER_OFF = 1005;

// System page.
constexpr int IDC_SYSTEM_MEMORY = 1118;
constexpr int IDC_SYSTEM_TASKS = 1122;
constexpr int IDC_SYSTEM_LIST = 1030;
constexpr int IDC_SYSTEM_FILTER = 1029;
constexpr int IDC_SYSTEM_PRINT = 1033;
constexpr int IDC_SYSTEM_ODBC = 1034;

// 32-bit System page.
constexpr int IDC_SYS32_MEMORY = 1118;
constexpr int IDC_SYS32_TASKS = 1122;
constexpr int IDC_SYS32_MODULES = 1000;

// Config page.
constexpr int IDC_CONFIG_EXISTING = 1002;
constexpr int IDC_CONFIG_MODULE_NAME = 1003;
constexpr int IDC_CONFIG_ADD = 1006;
constexpr int IDC_CONFIG_REPLACE = 1007;
constexpr int IDC_CONFIG_SAVE_AS = 1008;
constexpr int IDC_CONFIG_REMOVE = 1009;
constexpr int IDC_CONFIG_COPY = 1010;
constexpr int IDC_CONFIG_DELETE_ALL = 1011;
constexpr int IDC_CONFIG_MEMORY = 1016;
constexpr int IDC_CONFIG_FILTER = 1017;

// Options page.
constexpr int IDC_OPTIONS_CONFIRM = 1018;
constexpr int IDC_OPTIONS_DETAILS = 1019;
constexpr int IDC_OPTIONS_COMPARE = 1024;
constexpr int IDC_OPTIONS_DISPLAY = 1026;
constexpr int IDC_OPTIONS_SAVE_AS = 1028;
constexpr int IDC_OPTIONS_PRINT_TO = 1029;

// Compare page; the three stores lie beyond the page's right edge.
constexpr int IDC_COMPARE_FILTER = 1019;
constexpr int IDC_COMPARE_LIST = 1020;
constexpr int IDC_COMPARE_LOAD = 1022;
constexpr int IDC_COMPARE_SAVE = 1023;
constexpr int IDC_COMPARE_PRINT = 1026;
constexpr int IDC_COMPARE_TYPE = 1031;
constexpr int IDC_COMPARE_COUNT = 1032;
constexpr int IDC_COMPARE_COMPARED_STORE = 1123;
constexpr int IDC_COMPARE_MASTER_STORE = 1124;
constexpr int IDC_COMPARE_SLAVE_STORE = 1125;

// Location prompt.
constexpr int IDC_PROFILE_FILE_NAME = 1027;
constexpr int IDC_PROFILE_SECTION = 1028;
constexpr int IDC_PROFILE_ENTRY = 1029;

// The program's strings.
constexpr UINT IDS_SHEET_CAPTION = 0xE000;  // caption of the main property sheet
constexpr UINT IDS_SYSMENU_ABOUT = 0xE003;  // system-menu item that opens the About box
constexpr UINT IDS_SYSMENU_HELP = 0xE007;   // system-menu item "Help"
constexpr UINT IDS_SYSMENU_EXIT = 0xE008;   // system-menu item that ends the program

// Commands the main sheet adds to its system menu.
constexpr UINT IDM_ABOUT = 16;
constexpr UINT IDM_EXIT = 32;
constexpr UINT IDM_HELP = 48;

}  // namespace vk::res
