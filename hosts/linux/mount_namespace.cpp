/*
 * Derives a short container label from control group text, line by line, and returns at the first
 * line that names a container. Each line's path is tested against the marker table in order, then
 * against the Kubernetes layout. The table order decides the result, because some markers are
 * contained in others.
 */
#include "hosts/linux/mount_namespace.h"

#include <vector>

namespace vk::linuxhost {

namespace {

// An empty label means the path belongs to a helper process: the search through the table stops
// there.
struct Engine {
  std::string_view marker;  // what starts the container's part of the path
  std::string_view label;
  std::string_view end;     // what ends the name ("" for the next "/")
};

// More specific markers first: "cri-containerd-" before "containerd".
constexpr Engine kEngines[] = {
    {"docker-", "docker", ".scope"},
    {"/docker/", "docker", ""},
    {"libpod-conmon-", "", ""},  // the engine's monitor, not the container
    {"libpod-", "podman", ".scope"},
    {"cri-containerd-", "containerd", ".scope"},
    {"crio-conmon-", "", ""},
    {"crio-", "cri-o", ".scope"},
    {"/lxc.payload.", "lxc", ""},
    {"/lxc/", "lxc", ""},
    {"machine-", "nspawn", ".scope"},
};

std::string ShortId(std::string_view id) {
  // Only a lowercase hex id of 32 or more digits is cut; a shorter or human-chosen name is kept
  // whole.
  bool hex = id.size() >= 32;
  for (char c : id) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  return std::string(hex ? id.substr(0, 12) : id);
}

}  // namespace

std::string ContainerOfCgroup(std::string_view cgroup) {
  while (!cgroup.empty()) {
    size_t eol = cgroup.find('\n');
    std::string_view line = cgroup.substr(0, eol);
    cgroup = eol == std::string_view::npos ? std::string_view() : cgroup.substr(eol + 1);
    // "hierarchy:controllers:path"
    size_t first = line.find(':');
    size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view path = line.substr(second + 1);
    for (const Engine& e : kEngines) {
      // The last occurrence is taken, so with nested containers the innermost one is named.
      size_t at = path.rfind(e.marker);
      if (at == std::string_view::npos) continue;
      // Going on would let "libpod-" match "libpod-conmon-ID" and report the monitor as a
      // container.
      if (e.label.empty()) break;
      std::string_view rest = path.substr(at + e.marker.size());
      size_t stop = e.end.empty() ? rest.find('/') : rest.find(e.end);
      std::string_view name = rest.substr(0, stop);
      // A marker that needs an ending counts only when the ending follows; otherwise later markers
      // still get their turn.
      if (e.end.empty() == false && stop == std::string_view::npos) continue;
      if (name.empty()) continue;
      // systemd-nspawn escapes "-" in a machine name as "\x2d".
      std::string unescaped;
      for (size_t i = 0; i < name.size(); ++i) {
        if (name.substr(i, 4) == "\\x2d") {
          unescaped += '-';
          i += 3;
        } else {
          unescaped += name[i];
        }
      }
      return std::string(e.label) + " " + ShortId(unescaped);
    }
    // Covers pods whose path matched no engine: "/kubepods/pod1/abc" gives "kubernetes abc", and a
    // last part "x-abc.scope" gives the same.
    if (path.find("/kubepods") != std::string_view::npos) {
      std::string_view last = path.substr(path.rfind('/') + 1);
      if (last.ends_with(".scope")) last.remove_suffix(6);
      size_t dash = last.rfind('-');
      if (dash != std::string_view::npos) last = last.substr(dash + 1);
      if (!last.empty()) return "kubernetes " + ShortId(last);
    }
  }
  return std::string();
}

}  // namespace vk::linuxhost
