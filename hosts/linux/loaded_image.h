// Which file a process really has loaded. A mapping names a device and an inode beside its
// path; when the file now at that path is another one (an upgrade renamed a new file over
// it) or none (it was removed), the process still runs the old build. That is decided by
// device and inode, never by the kernel's " (deleted)" text, which a file may carry in its
// own name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vk::linuxhost {

enum class ImageMark {
  kNone,
  kDeleted,    // no file at the path any more
  kReplaced,   // another file at the path
  kRewritten,  // the same file, written after the process started
};

// "deleted", "replaced", "rewritten"; empty for none.
const char* ImageMarkName(ImageMark mark);

struct FileIdentity {
  uint32_t major = 0, minor = 0;
  uint64_t inode = 0;
  int64_t mtime = 0;  // last write, in nanoseconds since the epoch
};

// The fields of a maps line after its permissions: where the mapping lies and which file
// it maps.
struct MappingFields {
  std::string_view range;  // "start-end", as /proc/PID/map_files names it
  uint32_t major = 0, minor = 0;
  uint64_t inode = 0;
};

// "fd:01" (hex major and minor) as a maps line writes a device; false when malformed.
bool ParseMapsDevice(std::string_view text, uint32_t& major, uint32_t& minor);

struct ImageJudgement {
  std::string path;  // the path the module is shown under
  ImageMark mark = ImageMark::kNone;
};

// What a judgement may look at: the file at a path (through the process's root), the
// mapped file itself (/proc/PID/map_files, where readable; it tells apart the files of
// file systems whose maps device differs from what stat reports), and when the process
// started, in nanoseconds since the epoch (to the kernel's clock tick).
struct ImageProbe {
  std::function<std::optional<FileIdentity>(const std::string& path)> statPath;
  std::function<std::optional<FileIdentity>()> statImage;
  std::function<std::optional<int64_t>()> processStart;
  // No process started before this (the boot): an older file needs no start time.
  int64_t earliestStart = 0;
};

// Judges one mapping of `mapsPath` (as maps gives it) with identity `mapped`.
ImageJudgement JudgeMapping(std::string_view mapsPath, const MappingFields& mapped, const ImageProbe& probe);

// The path as the file system has it: maps writes a line break in a name as "\012".
std::string FromMapsForm(std::string_view path);

// Opens the absolute `path` as a process whose root is the folder `root` sees it: every
// link on the way is resolved inside that root, never outside (a container's file system
// is the container's to shape). -1 when it cannot be opened, or the kernel cannot resolve
// that way.
int OpenInRoot(const std::string& root, std::string_view path, int flags);
// The file at `path` under `root`, resolved the same way.
std::optional<FileIdentity> StatInRoot(const std::string& root, std::string_view path);

}  // namespace vk::linuxhost
