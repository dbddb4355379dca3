// File details of a loaded module: its date, its time, or a value of its version resource.
// Nothing is cached: every call walks the modules and reads the file again.
#include "pages/shared.h"
#include "pages/task/display.h"
#include "platform/version.h"

#include <cstring>

namespace {

// True when the version block read into `block` is no longer than the `size` bytes that
// were read: the version routines walk a block by the length its first word states, so a
// malformed file whose block claims more would send them past the end of the memory.
bool BlockFits(const void* block, DWORD size) {
  const auto* p = static_cast<const unsigned char*>(block);
  return size >= 4 && static_cast<DWORD>(p[0] | (p[1] << 8)) <= size;
}

}  // namespace

CString CDisplay::GetModulePath(const CString& fileName) {
  // The base name is the text before the first "."; a name without one is its own base
  // (an empty base would match nothing and hand back another module's file).
  int dot = fileName.Find('.');
  CString base = dot >= 0 ? fileName.Left(dot) : fileName;
  CString upperName = fileName;
  AnsiUpper(upperName);
  CString first;
  bool found = false;
  MODULEENTRY me;
  me.dwSize = 276;
  for (bool more = ModuleFirst(&me); more; more = ModuleNext(&me)) {
    if (lstrcmp(me.szModule.c_str(), base) != 0) continue;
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

CString CDisplay::GetFileDetails(const CString& fileName) {
  int kind = AfxGetApp()->GetProfileInt("Options", "Display", 0);
  CString path = GetModulePath(fileName);
  if (kind >= 2) return GetVersionText(kind, path);
  int file = vk::System().DosOpen(path.str());
  if (file < 0) return "No Info.";
  WORD date = 0, time = 0;
  bool stamped = vk::System().DosGetFileTime(file, date, time);
  vk::System().DosClose(file);
  if (!stamped) return "No Info.";
  CString dateText, timeText;
  dateText.Format("%02d/%02d/%d", (date >> 5) & 0x0F, date & 0x1F, 80 + ((date >> 9) & 0x7F));
  timeText.Format("%02d:%02d:%02d", (time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
  if (kind == 0) return dateText;
  if (kind == 1) return timeText + "\t";
  return CString();
}

CString CDisplay::GetVersionText(int kind, const CString& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(path, &handle);
  if (size == 0) return "No Info.";
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (mem == 0) return "No Info.";
  void* block = GlobalLock(mem);
  CString text = "No Info.";
  void* value = nullptr;
  UINT length = 0;
  // A resource that cannot be read or holds no fixed block reads as no information.
  if (block && GetFileVersionInfo(path, handle, size, block) && BlockFits(block, size) &&
      VerQueryValue(block, "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, value, sizeof info);
    text = FormatVersionInfo(kind, &info);
  }
  GlobalUnlock(mem);
  GlobalFree(mem);
  return text;
}

CString CDisplay::FormatVersionInfo(int kind, const VS_FIXEDFILEINFO* info) {
  CString text;
  auto version = [&](DWORD ms, DWORD ls) {
    text.Format("%d.%d.%d.%d\t", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
  };
  switch (kind) {
    case 2: text.Format("0x%08lX", static_cast<unsigned long>(info->dwSignature)); break;
    case 3: text.Format("0x%08lX", static_cast<unsigned long>(info->dwStrucVersion)); break;
    case 4: version(info->dwFileVersionMS, info->dwFileVersionLS); break;
    case 5: version(info->dwProductVersionMS, info->dwProductVersionLS); break;
    default: break;
  }
  return text;
}
