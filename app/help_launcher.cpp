// The help launcher: starts the help program on the program's help file and says in
// words why it did not start.
#include "app/display_sheet.h"
#include "pages/shared.h"

namespace {

// Maps a WinExec result below 32 to a message. Codes without a case, such as 1 or 4, get the
// default text, so the result is never null; the strings are literals and need no freeing.
const char* StartErrorText(UINT code) {
  switch (code) {
    case 0: return "Memory error; corrupt file; or invalid relocations.";
    case 2: return "File not found.";
    case 3: return "Path not found.";
    case 5: return "Link error; sharing or network-protection error.";
    case 6: return "Separate data segments for each task required.";
    case 8: return "There was insufficient memory to start the application.";
    case 10: return "Incorrect Windows version.";
    case 11: return "Invalid executable file.";
    case 12: return "Application designed for a different operating system.";
    case 13: return "Application designed for MS-DOS 4.0.";
    case 14: return "Unknown type of executable file.";
    case 15: return "Attempted to load a real-mode application.";
    case 16: return "Attempted to load a second instance of multiple read-only data segments.";
    case 19: return "Attempted to load a compressed executable file.";
    case 20: return "Invalid Dynamic-link library (DLL) file.";
    case 21: return "Application requires Microsoft Windows 32-bit extensions.";
    default: return "Unknown error type found.";
  }
}

}  // namespace

void CDisplaySheet::OnHelp() {
  // The wait cursor lasts until the function returns, so its scope includes the message box.
  CWaitCursor wait;
  UpdateWindow();
  UINT result = WinExec("winhelp.exe vorkane.hlp", SW_SHOW);
  // WinExec returns more than 31 on success. A missing program gives 2, shown as "error code = 2"
  // above "File not found."
  if (result < 32) {
    CString text;
    text.Format("Vorkane Help File Error, error code = %d,\n%s", static_cast<int>(result), StartErrorText(result));
    MessageBox(nullptr, text, kMessageCaption, MB_ICONERROR);
  }
  UpdateWindow();
}
