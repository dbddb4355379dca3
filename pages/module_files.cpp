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

namespace {

// The modules of one module name as the host's index of the walk gave them, kept while
// one item is resolved: its file name and its path ask for the same name when the file
// name's base is the item itself (a file without "."), and then one lookup serves both.
struct NamedModules {
  bool looked = false;
  std::string upperName;
  std::vector<MODULEENTRY> modules;

  const std::vector<MODULEENTRY>& Of(const std::string& upper) {
    if (!looked || upperName != upper) {
      modules = vk::System().ModulesNamed(upper);
      upperName = upper;
      looked = true;
    }
    return modules;
  }
};

const std::string kNoPath;

CString FileNameOfItem(const CString& item, NamedModules& named) {
  CString wanted = item;
  AnsiUpper(wanted);
  if (item.Find('.') >= 0) return wanted;
  // The first module of the walk with that name, from the host's index of the walk.
  const std::vector<MODULEENTRY>& found = named.Of(wanted.str());
  if (found.empty()) return wanted;
  CString file(FileNamePart(found.front().szExePath));
  AnsiUpper(file);
  return file;
}

// The path ModulePathOf answers, as a view into `named` (valid while it is).
const std::string& PathOfFile(const CString& fileName, NamedModules& named) {
  // A name without "." is its own base (an empty base would match nothing and hand back
  // another module's file).
  std::string base = vk::model::BaseNameOf(fileName.str());
  CString upperName = fileName;
  AnsiUpper(upperName);
  // The modules of that name in walk order, from the host's index of the walk; the
  // index folds case, the comparison here does not.
  CString upperBase(base);
  AnsiUpper(upperBase);
  const MODULEENTRY* first = nullptr;
  CString file;
  for (const MODULEENTRY& me : named.Of(upperBase.str())) {
    if (lstrcmp(me.szModule.c_str(), base.c_str()) != 0) continue;
    // Several modules may share a module name on a modern machine: the one whose file
    // is the given name wins, otherwise the first.
    file.str().assign(FileNamePart(me.szExePath));
    AnsiUpper(file);
    if (file == upperName) return me.szExePath;
    if (!first) first = &me;
  }
  // No module of that name: an empty path, whose details read as "No Info.".
  return first ? first->szExePath : kNoPath;
}

// The text of a file stamp for a details kind. A date's text depends on the date alone
// and a time's on the time alone, and the files of a machine share a few dozen days: the
// texts made are kept, one for each of 64 days (and times) by their lowest bits.
CString StampDetail(int kind, WORD date, WORD time) {
  const bool byDate = kind == vk::model::kDetailDate;
  if (!byDate && kind != vk::model::kDetailTime) return CString(vk::model::FormatStampDetail(kind, date, time));
  struct Kept {
    bool made = false;
    WORD stamp = 0;
    std::string text;
  };
  static Kept kept[2][64];
  const WORD stamp = byDate ? date : time;
  Kept& slot = kept[byDate ? 0 : 1][stamp % 64];
  if (!slot.made || slot.stamp != stamp) {
    slot.text = vk::model::FormatStampDetail(kind, date, time);
    slot.stamp = stamp;
    slot.made = true;
  }
  return CString(slot.text);
}

CString FileDetailsAt(const std::string& path, int kind) {
  // A kind the host adds after the six is the host's to answer.
  if (HostAnswersDetail(kind)) return CString(vk::System().ExtraFileDetail(kind, path).value_or(kNoInfo));
  if (vk::model::IsVersionDetail(kind)) return VersionTextOf(kind, CString(path));
  int file = vk::System().DosOpen(path);
  if (file < 0) return kNoInfo;
  WORD date = 0, time = 0;
  bool stamped = vk::System().DosGetFileTime(file, date, time);
  vk::System().DosClose(file);
  if (!stamped) return kNoInfo;
  return StampDetail(kind, date, time);
}

}  // namespace

CString ModuleFileName(const CString& item) {
  NamedModules named;
  return FileNameOfItem(item, named);
}

CString ModulePathOf(const CString& fileName) {
  NamedModules named;
  return CString(PathOfFile(fileName, named));
}

CString FileDetailsOf(const CString& fileName) {
  return FileDetailsOf(fileName, GetProfileInt(vk::model::keys::kDisplay));
}

CString FileDetailsOf(const CString& fileName, int kind) {
  NamedModules named;
  return FileDetailsAt(PathOfFile(fileName, named), kind);
}

CString ItemFileDetails(const CString& item, int kind, CString& fileName) {
  NamedModules named;
  fileName = FileNameOfItem(item, named);
  return FileDetailsAt(PathOfFile(fileName, named), kind);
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
