/*
 * Splits a command line into words in one pass over its characters, and sorts errno values into a
 * few start results.
 */
#include "hosts/linux/command_line.h"

#include <cerrno>

namespace vk::linuxhost {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from the word's text so that "" still yields a word. The line a "b c"d
  // gives "a" and "b cd"; an unclosed quote runs to the end.
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty argument
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before reuse.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

UINT StartErrorCode(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return kExecNoPermission;
    case ENOEXEC:
    case ELIBBAD:
    case EISDIR:
      return kExecNotExecutable;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return kExecNoMemory;
    default:
      return kExecNotFound;  // ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG and anything else
  }
}

}  // namespace vk::linuxhost
