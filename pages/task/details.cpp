// File details of a loaded module: its date, its time, or a value of its version resource.
// The Task page's routines hand the work to the lookups the Config page shares and to
// the formatting rules.
#include "model/file_details.h"
#include "pages/module_files.h"
#include "pages/task/display.h"

CString CDisplay::GetModulePath(const CString& fileName) { return ModulePathOf(fileName); }

CString CDisplay::GetFileDetails(const CString& fileName) { return FileDetailsOf(fileName); }

CString CDisplay::GetVersionText(int kind, const CString& path) { return VersionTextOf(kind, path); }

CString CDisplay::FormatVersionInfo(int kind, const VS_FIXEDFILEINFO* info) {
  return CString(vk::model::FormatVersionInfo(kind, *info));
}
