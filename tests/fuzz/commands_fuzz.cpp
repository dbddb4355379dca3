// The automation commands' command lines and the snapshot files they name. The input is
// words (one a line) up to the first NUL, then the bytes of a file that the words name
// as @F. Any words give exit status 0, 1 or 2 and never run the program when no machine
// can be made; every message is printable text (no control character, valid UTF-8); a
// file of any bytes is read or refused; and a file written under any name in a folder of
// the target's own comes back as written, or the write says why not.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/ini/atomic_file.h"
#include "platform/quote.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/cli/commands.h"
#include "ui/cli/output.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorkane-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

// Every line of a message shows as it is: Printable leaves it unchanged.
bool PrintableLines(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (vk::Printable(line) != line) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vk::VorkaneSession session;  // the page templates the options are checked against
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string head = input.substr(0, nul);
  const std::string file = nul == std::string::npos ? "" : input.substr(nul + 1);
  const std::string path = Folder() + "/list.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  std::vector<std::string> args;
  std::istringstream words(head);
  for (std::string word; std::getline(words, word);) args.push_back(word == "@F" ? path : word);
  if (args.empty() || !vk::cli::IsCommand(args[0])) args.insert(args.begin(), size % 2 ? "snapshot" : "compare");

  vk::cli::CommandHooks hooks;
  hooks.makeHost = [](const std::string&, std::string& error) {
    error = "no machine here";
    return false;
  };
  hooks.runApplication = [](vk::fw::FrontEnd&) { FUZZ_CHECK(!"ran without a machine"); };
  std::ostringstream out, err;
  int status = vk::cli::RunCommand(args, hooks, out, err);
  // 1 needs a comparison: compare needs a machine for it, diff does not.
  FUZZ_CHECK(status == 0 || status == 2 || (status == 1 && args[0] == "diff"));
  FUZZ_CHECK(status == 2 ? !err.str().empty() : err.str().empty());
  if (status == 0 && args[0] == "snapshot") FUZZ_CHECK(!out.str().empty());
  FUZZ_CHECK(PrintableLines(err.str()));

  // The first word as an output file's name, in the folder of the target's own.
  std::string name = args.size() > 1 ? args[1] : "";
  for (char& c : name) c = c == '/' ? '_' : c;
  const std::string target = Folder() + "/" + name;
  std::string reason;
  if (vk::cli::WriteWholeFile(target, file, reason)) {
    std::string back;
    FUZZ_CHECK(vk::ini::detail::ReadWholeFile(target, back) == vk::ini::detail::ReadStatus::kOk);
    FUZZ_CHECK(back == file);
    if (vk::cli::ReadUserFile(target, reason)) {
      ::unlink(target.c_str());
    } else {
      FUZZ_CHECK(!"a written file could not be read");
    }
  } else {
    FUZZ_CHECK(!reason.empty());
  }
  return 0;
}
