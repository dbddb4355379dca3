/*
 * Compares the file a process has mapped with the file now at the mapped path, by device and
 * inode. ParseMapsDevice and FromMapsForm turn the text of a maps line into numbers and a usable
 * path. JudgeMapping then looks at files only through the probe's callbacks, from the cheapest
 * question to the dearest, and returns the shown path with a mark. OpenInRoot and StatInRoot reach
 * files as a process with another root sees them, and can back such callbacks.
 */
#include "hosts/linux/loaded_image.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/linux/names.h"

namespace vk::linuxhost {

const char* ImageMarkName(ImageMark mark) {
  switch (mark) {
    case ImageMark::kDeleted: return "deleted";
    case ImageMark::kReplaced: return "replaced";
    case ImageMark::kRewritten: return "rewritten";
    default: return "";
  }
}

bool ParseMapsDevice(std::string_view text, uint32_t& major, uint32_t& minor) {
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
  };
  // Nearly every device is written "hh:hh".
  if (text.size() == 5 && text[2] == ':') {
    // Worked example: "fd:01" gives the digits 15, 13, 0 and 1, so major is 15 * 16 + 13 = 253 and
    // minor is 1.
    int d[4] = {digit(text[0]), digit(text[1]), digit(text[3]), digit(text[4])};
    // A bad digit is -1, whose sign bit survives the OR, so one comparison checks all four.
    if ((d[0] | d[1] | d[2] | d[3]) >= 0) {
      major = static_cast<uint32_t>(d[0] * 16 + d[1]);
      minor = static_cast<uint32_t>(d[2] * 16 + d[3]);
      return true;
    }
    return false;
  }
  size_t colon = text.find(':');
  // Both sides of the colon need at least one digit; an empty side would otherwise read as 0.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  auto hex = [&](std::string_view s, uint32_t& out) {
    uint64_t v = 0;
    // Eight hex digits fill 32 bits exactly, so this limit keeps the cast below from losing
    // anything.
    if (s.size() > 8) return false;
    for (char c : s) {
      int d = digit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint64_t>(d);
    }
    out = static_cast<uint32_t>(v);
    return true;
  };
  // When the minor number is malformed, major has already been written, so callers must not use
  // either output after false.
  return hex(text.substr(0, colon), major) && hex(text.substr(colon + 1), minor);
}

std::string FromMapsForm(std::string_view path) {
  // Most paths hold no escape at all.
  if (path.find('\\') == std::string_view::npos) return std::string(path);
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    // The four characters become one line break: three are skipped here and the fourth by the
    // loop's own step. Any other backslash is copied as it stands.
    if (path.substr(i, 4) == "\\012") {
      out += '\n';
      i += 3;
    } else {
      out += path[i];
    }
  }
  return out;
}

int OpenInRoot(const std::string& root, std::string_view path, int flags) {
  int rootFd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return -1;
  // The kernel rejects unknown non-zero fields in this structure, so it must start zeroed.
  struct open_how how {};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  // With RESOLVE_IN_ROOT, an absolute path or link starts at rootFd and ".." cannot climb above
  // it. Magic links such as those in /proc/PID/fd would jump past that rule, so they are refused.
  how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  std::string relative(path);
  long fd;
  do {
    fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  } while (fd < 0 && errno == EINTR);
  // close may overwrite errno, and a caller that gets -1 needs the reason the open failed.
  int saved = errno;
  ::close(rootFd);
  errno = saved;
  return static_cast<int>(fd);
}

std::optional<FileIdentity> StatInRoot(const std::string& root, std::string_view path) {
  // O_PATH yields a descriptor good enough for fstat without needing read permission on the file
  // or opening a device or pipe for real.
  int fd = OpenInRoot(root, path, O_PATH);
  if (fd < 0) return std::nullopt;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return FileIdentity{::major(st.st_dev), ::minor(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

namespace {

// The write time is left out: a maps line has none, and a file rewritten in place is still the
// same file.
bool Same(const FileIdentity& a, uint32_t major, uint32_t minor, uint64_t inode) {
  return a.major == major && a.minor == minor && a.inode == inode;
}

}  // namespace

ImageJudgement JudgeMapping(std::string_view mapsPath, const MappingFields& mapped, const ImageProbe& probe) {
  std::optional<FileIdentity> image;
  bool imageAsked = false;
  auto isMapped = [&](const FileIdentity& at) {
    if (Same(at, mapped.major, mapped.minor, mapped.inode)) return true;
    // Overlay and subvolume file systems report another device to stat than to maps:
    // the mapped file itself settles it.
    if (!imageAsked) {
      // Set before the call, so that a failed look is remembered too and the mapped file is asked
      // about at most once per judgement.
      imageAsked = true;
      if (probe.statImage) image = probe.statImage();
    }
    return image && Same(at, image->major, image->minor, image->inode);
  };
  auto unchanged = [&](std::string path, const FileIdentity& at) {
    // The start time is fetched only for a file newer than earliestStart, since no process can
    // predate that. If it cannot be learned, or equals the write time, the file stays unmarked.
    ImageJudgement j{std::move(path), ImageMark::kNone};
    // A file written after the process started may differ from what it loaded.
    if (probe.processStart && at.mtime > probe.earliestStart) {
      std::optional<int64_t> start = probe.processStart();
      if (start && at.mtime > *start) j.mark = ImageMark::kRewritten;
    }
    return j;
  };
  // A file whose own name ends in the kernel's mark, and is the mapped one, keeps it.
  if (mapsPath.ends_with(kDeletedSuffix)) {
    std::string whole(mapsPath);
    // The full name must be tried before the suffix is cut. If a file called "a (deleted)" is the
    // mapped one, it is shown under that name; otherwise "a" is judged below.
    if (auto at = probe.statPath(FromMapsForm(whole)); at && isMapped(*at)) return unchanged(std::move(whole), *at);
    mapsPath.remove_suffix(kDeletedSuffix.size());
  }
  std::string path(mapsPath);
  std::optional<FileIdentity> at = probe.statPath(FromMapsForm(path));
  if (!at) return {std::move(path), ImageMark::kDeleted};
  // Reached with the suffix already removed, so a file marked as removed by the kernel still
  // counts as unchanged if the mapped inode is at the path, for example through another hard link
  // renamed there.
  if (isMapped(*at)) return unchanged(std::move(path), *at);
  return {std::move(path), ImageMark::kReplaced};
}

}  // namespace vk::linuxhost
