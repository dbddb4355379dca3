#include "pages/module_files.h"

#include <cstring>
#include <vector>

#include "model/file_details.h"
#include "model/modules.h"
#include "model/profile_keys.h"
#include "model/texts.h"
#include "pages/shared.h"
#include "platform/system.h"
#include "platform/version.h"

using vk::model::kNoInfo;

CString ModuleFileName(const CString& item) {
  CString wanted = item;
  AnsiUpper(wanted);
  if (item.Find('.') >= 0) return wanted;
  // The first module of the walk with that name, from the host's index of the walk.
  std::vector<MODULEENTRY> named = vk::System().ModulesNamed(wanted.str());
  if (named.empty()) return wanted;
  CString file = FileNameOf(CString(named.front().szExePath));
  AnsiUpper(file);
  return file;
}

CString ModulePathOf(const CString& fileName) {
  // A name without "." is its own base (an empty base would match nothing and hand back
  // another module's file).
  std::string base = vk::model::BaseNameOf(fileName.str());
  CString upperName = fileName;
  AnsiUpper(upperName);
  CString first;
  bool found = false;
  // The modules of that name in walk order, from the host's index of the walk; the
  // index folds case, the comparison here does not.
  CString upperBase(base);
  AnsiUpper(upperBase);
  for (const MODULEENTRY& me : vk::System().ModulesNamed(upperBase.str())) {
    if (lstrcmp(me.szModule.c_str(), base.c_str()) != 0) continue;
    // Several modules may share a module name on a modern machine: the one whose file
    // is the given name wins, otherwise the first.
    CString file = FileNameOf(CString(me.szExePath));
    AnsiUpper(file);
    if (file == upperName) return CString(me.szExePath);
    if (!found) {
      first = me.szExePath;
      found = true;
    }
  }
  // No module of that name: an empty path, whose details read as "No Info.".
  return first;
}

CString FileDetailsOf(const CString& fileName) {
  return FileDetailsOf(fileName, GetProfileInt(vk::model::keys::kDisplay));
}

CString FileDetailsOf(const CString& fileName, int kind) {
  CString path = ModulePathOf(fileName);
  // A kind the host adds after the six is the host's to answer.
  if (HostAnswersDetail(kind)) return CString(vk::System().ExtraFileDetail(kind, path.str()).value_or(kNoInfo));
  if (vk::model::IsVersionDetail(kind)) return VersionTextOf(kind, path);
  int file = vk::System().DosOpen(path.str());
  if (file < 0) return kNoInfo;
  WORD date = 0, time = 0;
  bool stamped = vk::System().DosGetFileTime(file, date, time);
  vk::System().DosClose(file);
  if (!stamped) return kNoInfo;
  return CString(vk::model::FormatStampDetail(kind, date, time));
}

bool HostAnswersDetail(int kind) {
  if (kind >= 0 && kind <= vk::model::kDetailProductVersion) return false;
  for (int k : vk::System().ExtraDetailKinds())
    if (k == kind) return true;
  return false;
}

CString VersionTextOf(int kind, const CString& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return kNoInfo;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (mem == 0) return kNoInfo;
  void* block = GlobalLock(mem);
  CString text = kNoInfo;
  void* value = nullptr;
  UINT length = 0;
  // A resource that cannot be read or holds no fixed block reads as no information.
  if (block && GetFileVersionInfo(path, handle, size, block) && vk::model::VersionBlockFits(block, size) &&
      VerQueryValue(block, "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, value, sizeof info);
    text = vk::model::FormatVersionInfo(kind, info);
  }
  GlobalUnlock(mem);
  GlobalFree(mem);
  return text;
}

void AddHostFilterItems(CComboBox* box) {
  for (int filter : vk::System().ExtraFilterKinds())
    if (const char* item = vk::model::HostFilterItem(filter)) box->AddString(item);
}

int FilterOfSelection(int selection, int own) {
  std::vector<int> extra = vk::System().ExtraFilterKinds();
  if (selection >= own && static_cast<size_t>(selection - own) < extra.size())
    return extra[static_cast<size_t>(selection - own)];
  return selection;
}

int ItemOfFilter(int filter, int own) {
  std::vector<int> extra = vk::System().ExtraFilterKinds();
  for (size_t i = 0; i < extra.size(); ++i)
    if (extra[i] == filter) return own + static_cast<int>(i);
  // A stored number past the box's own items that is none of the host's types selects
  // nothing (unless the box has no host items, where it stays as it was).
  if (filter >= own && !extra.empty()) return -1;
  return filter;
}
