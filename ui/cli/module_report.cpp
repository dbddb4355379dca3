/*
 * Turns snapshot entries and the host's facts about modules and their holders into one-line JSON
 * objects. The name and detail come from the entry's text, the rest from the report, and strings
 * go through JsonString for quoting.
 */
#include "ui/cli/module_report.h"

#include "ui/cli/json.h"

namespace vk::cli {

const HostDetailOption kHostDetailOptions[3] = {
    {"package-version", "Package Version"},
    {"package", "Package"},
    {"build-id", "Build ID"},
};

namespace {

// Writes an empty string, which stands for an unknown value, as null.
std::string OrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

// Drops tabs and blanks at the end but only blanks at the start; text of blanks alone becomes
// empty.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\t' || text.back() == ' ')) text.pop_back();
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

std::string ModuleJson(const std::string& entry, const ModuleReport* report) {
  size_t comma = entry.find(',');
  std::string detail = comma == std::string::npos ? std::string() : Trimmed(entry.substr(0, comma));
  // Without a comma the whole entry is the name and the detail is "".
  std::string name = Trimmed(comma == std::string::npos ? entry : entry.substr(comma + 1));
  std::string out = "{\"name\": " + JsonString(name);
  // Without a report the host's fields are null, except marks, which stays an empty array.
  out += ", \"path\": " + (report ? OrNull(report->path) : "null");
  out += ", \"detail\": " + JsonString(detail);
  out += ", \"marks\": [";
  if (report) {
    for (size_t i = 0; i < report->marks.size(); ++i) out += (i ? ", " : "") + JsonString(report->marks[i]);
  }
  out += "]";
  out += ", \"package\": " + (report ? OrNull(report->package) : "null");
  out += ", \"package_version\": " + (report ? OrNull(report->packageVersion) : "null");
  out += ", \"build_id\": " + (report ? OrNull(report->buildId) : "null");
  out += ", \"holders\": " + (report ? std::to_string(report->holders) : "null");
  out += ", \"mount_namespace\": " + (report ? OrNull(report->mountNamespace) : "null");
  return out + "}";
}

std::string HolderJson(const HolderReport& h) {
  return "{\"pid\": " + std::to_string(h.pid) + ", \"owner\": " + OrNull(h.owner) +
         ", \"command_line\": " + JsonString(h.commandLine) + ", \"mount_namespace\": " + OrNull(h.mountNamespace) +
         ", \"path\": " + JsonString(h.path) + "}";
}

}  // namespace vk::cli
