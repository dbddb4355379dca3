// The module-type filter shared by the Config, System and Compare pages.
#include "pages/config/configure.h"

CString CConfigure::FilterModuleName(CString entry, int16_t index) {
  int comma = entry.Find(',');
  CString name = comma >= 0 ? entry.Left(comma) : entry;
  // The extension comes from the whole text, not from the name part.
  int dot = entry.ReverseFind('.');
  CString extension = dot >= 0 ? entry.Mid(dot + 1) : entry;
  AnsiLower(name);
  AnsiUpper(extension);
  bool accepted = true;
  switch (index) {
    case 1: accepted = extension == "CPL"; break;
    case 2: accepted = extension == "DLL"; break;
    case 3: accepted = extension == "DRV"; break;
    case 4: accepted = extension == "EXE"; break;
    case 5: accepted = extension == "EXE" || extension == "DLL"; break;
    case 6: accepted = extension == "FON" || extension == "FOT"; break;
    case 7: accepted = extension == "OCX"; break;
    case 8: accepted = extension == "SCR"; break;
    case 9: accepted = extension == "VBX"; break;
    default: break;  // 0, 10 and every other value accept all
  }
  return accepted ? name : CString("NOPE");
}
