// The headless front end: plays the user from a script and prints what happens.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/framework/frontend.h"

namespace vk::script {

// A script error: reported as `file:line: reason`, exit status 1.
struct ScriptError : std::runtime_error {
  ScriptError(int lineNumber, const std::string& reason) : std::runtime_error(reason), line(lineNumber) {}
  int line;
};

// Splits a script line into words: blanks separate; a double-quoted word takes the
// escapes \t \r \n \" \\ and \xHH. False with a reason on a syntax error.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Parses a decimal or 0x-hexadecimal id or number.
bool ParseNumber(const std::string& text, long& value);

struct DriverHooks {
  // The `sim ...` commands (words after "sim"); unset on the live host.
  std::function<bool(const std::vector<std::string>&, std::string&)> simCommand;
};

class ScriptDriver : public vk::fw::FrontEnd {
 public:
  ScriptDriver(std::vector<std::string> lines, std::ostream& out, DriverHooks hooks = {});
  ~ScriptDriver() override;
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // True once a profile write has failed during the run (printed as `write failed:`);
  // the run then ends with exit status 3.
  bool WriteFailed() const { return writeFailed_; }

  void RunModal(CWnd& window) override;
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override;

  // After the program has ended: the remaining lines, inspection commands only.
  void RunRemaining();

  // Reads a script from a file, or standard input for "-". False when it cannot be read.
  static bool ReadLines(const std::string& path, std::vector<std::string>& lines);

 private:
  // The next line holding a command (blank and comment lines skipped); false at the end.
  bool NextCommand(std::vector<std::string>& words, int& lineNumber);
  bool PeekCommand(std::vector<std::string>& words, int& lineNumber);
  void Execute(const std::vector<std::string>& words, int lineNumber, bool ended);
  void CloseTopmost(CWnd& window);
  int Id(const std::string& text, int lineNumber) const;

  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::ostream& out_;
  DriverHooks hooks_;
  int currentLine_ = 0;
  int noticeSink_ = 0;
  bool writeFailed_ = false;
};

// Printing of the window model, as the `dump` and `sheet` commands show it.
void DumpControl(std::ostream& out, const CWnd& control);
void DumpWindow(std::ostream& out, const CWnd& window);
void DumpSheet(std::ostream& out, const CWnd& sheet);

}  // namespace vk::script
