/*
 * Plays a text script in place of a user: lines are split into words, which become input-layer
 * actions, inspections or file writes, and the results go to one output stream. The read position
 * next_ is shared by every loop here. RunModal takes commands until its window ends, MessageBox
 * reads ahead from inside a running command to find the box's answer, and RunRemaining handles the
 * lines left after the program has ended, when only inspections may run. A malformed or refused
 * command throws ScriptError with its line number.
 */
#include "ui/script/script_driver.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/framework/input.h"
#include "platform/framework/wnd.h"
#include "platform/notice.h"
#include "platform/quote.h"
#include "platform/call_log.h"
#include "platform/util.h"

namespace vk::script {
namespace {

// Gives -1 for anything but a hex digit, which callers test before using the value: 'c' and 'C'
// give 12, 'g' gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The mask drops the button bits, so a question box gets the same name whichever buttons it has.
const char* IconName(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "info";
    default: return "plain";
  }
}

const char* ResultName(int result) {
  switch (result) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    default: return "-1";
  }
}

// Prints a stored profile file line by line after "| ", or "(no file)"; control
// characters are escaped as \xHH (see PrintableLine).
void PrintFile(std::ostream& out, const std::string& name) {
  // A missing file and an empty one differ in the output: the first prints `(no file)`, the second
  // prints nothing.
  auto text = vk::fw::ReadProfileFile(name.c_str());
  if (!text) {
    out << "(no file)\n";
    return;
  }
  const std::string& s = *text;
  size_t i = 0;
  while (i < s.size()) {
    size_t end = vk::util::LineEnd(s, i);
    std::string line = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
    // The file's own bytes, but no control character reaches the terminal.
    out << (line.empty() ? "|" : "| " + vk::PrintableLine(line)) << '\n';
    if (end == std::string::npos) break;
    // CR LF is stepped over as one line end. A line end that closes the text adds no empty last
    // line, so "a\r\n" prints a single line.
    i = end + 1;
    if (s[end] == '\r' && i < s.size() && s[i] == '\n') ++i;
  }
}

// These commands need no open window, so Execute still accepts them once the program has ended.
bool IsInspection(const std::string& cmd) {
  return cmd == "log" || cmd == "profile" || cmd == "cat" || cmd == "wait";
}

}  // namespace

// Splits at blanks and tabs; a quoted word may hold both, and "" gives an empty word. Quotes and
// backslashes are special only in a word that starts with a quote, so C:\new stays as written. On
// false, `error` says why and `words` keeps those split before the fault.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        // A backslash as the last character leaves `closed` false, so the line is reported as
        // unterminated.
        if (i >= n) break;
        char e = line[i++];
        switch (e) {
          case 't': word += '\t'; break;
          case 'r': word += '\r'; break;
          case 'n': word += '\n'; break;
          case '"': word += '"'; break;
          case '\\': word += '\\'; break;
          case 'x': {
            // Exactly two hex digits are taken, with both positions checked against the end of the
            // line: \x41B gives "A" followed by a plain "B".
            int hi = i < n ? HexDigit(line[i]) : -1;
            int lo = i + 1 < n ? HexDigit(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
              error = "bad \\x escape";
              return false;
            }
            word += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
          }
          default:
            error = std::string("unknown escape \\") + e;
            return false;
        }
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      // A closing quote must end the word: "a"b is refused instead of being joined to ab.
      if (i < n && line[i] != ' ' && line[i] != '\t') {
        error = "text after a closing quote";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

// Takes an optional minus, then decimal digits or 0x and hex digits: "-0x10" gives -16, and "010"
// is decimal 10. An empty text, a lone "-" and a bare "0x" fail, and `value` is written only on
// success.
bool ParseNumber(const std::string& text, long& value) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  int base = 10;
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    if (v > 0x7FFFFFFF) return false;
  }
  value = negative ? -v : v;
  return true;
}

// The sink captures `this`, so the driver must stay at its address for as long as the sink is
// registered.
ScriptDriver::ScriptDriver(std::vector<std::string> lines, std::ostream& out, DriverHooks hooks)
    : lines_(std::move(lines)), out_(out), hooks_(std::move(hooks)) {
  // Failed writes and refused actions are printed where they happen. The simulated
  // machine's calls are not: the `log` command shows them.
  noticeSink_ = vk::AddNoticeSink([this](const vk::Notice& notice) {
    switch (notice.kind) {
      case vk::NoticeKind::kWriteFailed:
        writeFailed_ = true;
        out_ << "write failed: " << vk::Printable(notice.text) << '\n';
        break;
      case vk::NoticeKind::kActionFailed:
        out_ << "action failed: " << vk::Printable(notice.text) << '\n';
        break;
      case vk::NoticeKind::kSimulatedCall:
        break;
    }
  });
}

// Without this, a later notice would call into a destroyed driver.
ScriptDriver::~ScriptDriver() { vk::RemoveNoticeSink(noticeSink_); }

// Reads standard input for "-", otherwise the named file, and appends to `lines` without clearing
// them. False means that opening or reading failed.
bool ScriptDriver::ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    // A folder opens like a file and reads as an empty script; a pipe is a script
    // ("--script <(generate)"), a folder never is.
    std::error_code ec;
    // The error_code form does not throw: a path that does not exist gives false here and then
    // fails at the open below. errno is set by hand because no system call has failed for a
    // folder.
    if (std::filesystem::is_directory(path, ec)) {
      errno = EISDIR;
      return false;
    }
    file.open(path, std::ios::binary);
    if (!file) return false;
    in = &file;
  }
  // Read as scenarios are: a UTF-8 byte-order mark is skipped, and lines end in CR LF, LF
  // or CR alone (as an old Mac editor leaves them).
  // Read in blocks: a character iterator costs a call per byte, and scripts that write
  // large values run to megabytes.
  std::string text;
  std::vector<char> block(1 << 16);
  // The last block is usually short, and read() then reports failure; the gcount() test still lets
  // its bytes be appended. The next read brings none and ends the loop.
  while (in->read(block.data(), static_cast<std::streamsize>(block.size())) || in->gcount() > 0)
    text.append(block.data(), static_cast<size_t>(in->gcount()));
  if (in->bad()) return false;
  size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    size_t end = vk::util::LineEnd(text, i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    // Steps two characters over CR LF and one over a lone CR or LF. In "a\r\nb" the end is at 1,
    // so the next line starts at 3.
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return true;
}

// Finds the next command without moving next_, so a caller can look at it and leave it for someone
// else. Blank lines and # lines are skipped but still counted, which keeps lineNumber the 1-based
// line of the script. A line that cannot be split throws; true means at least one word.
bool ScriptDriver::PeekCommand(std::vector<std::string>& words, int& lineNumber) {
  size_t i = next_;
  while (i < lines_.size()) {
    const std::string& raw = lines_[i];
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') {
      ++i;
      continue;
    }
    lineNumber = static_cast<int>(i) + 1;
    std::string error;
    if (!SplitWords(raw.substr(start), words, error)) throw ScriptError(lineNumber, error);
    return true;
  }
  return false;
}

bool ScriptDriver::NextCommand(std::vector<std::string>& words, int& lineNumber) {
  if (!PeekCommand(words, lineNumber)) {
    next_ = lines_.size();
    return false;
  }
  // The 1-based number of this line is also the 0-based index of the line after it: a command at
  // index 4 has number 5, and reading resumes at index 5. MessageBox relies on the same step.
  next_ = static_cast<size_t>(lineNumber);
  return true;
}

// Serves for item numbers as well as control ids. ParseNumber limits the magnitude to 0x7FFFFFFF,
// so the cast to int loses nothing.
int ScriptDriver::Id(const std::string& text, int lineNumber) const {
  long v = 0;
  if (!ParseNumber(text, v)) throw ScriptError(lineNumber, "bad number " + text);
  return static_cast<int>(v);
}

// The script is over: the user closes the window (the sheet by its system menu's Close).
void ScriptDriver::CloseTopmost(CWnd& window) { vk::fw::CloseAsUser(window); }

// Commands run until the model says the window has ended, not until the script does. Because next_
// belongs to the driver, a modal run started by a command carries on with the following lines, and
// the outer loop resumes after those it used.
void ScriptDriver::RunModal(CWnd& window) {
  std::vector<std::string> words;
  int lineNumber = 0;
  while (!vk::fw::ModalEnded(window)) {
    if (!NextCommand(words, lineNumber)) {
      CloseTopmost(window);
      continue;
    }
    // Recorded before Execute because a message box raised inside it names this line when its
    // question goes unanswered.
    currentLine_ = lineNumber;
    Execute(words, lineNumber, false);
  }
  if (window.Kind() == vk::fw::WindowKind::Sheet)
    out_ << "end " << ResultName(static_cast<CPropertySheet&>(window).Result()) << '\n';
}

// Answers the box from the lines that follow the command that raised it, and returns the button's
// id. For `click 5`, `wait`, `answer yes`, a yes/no box takes both later lines while the click is
// still running, and prints its own line ending in `-> yes` before the `wait` count.
int ScriptDriver::MessageBox(const std::string& text, const std::string& caption, UINT style) {
  UINT type = style & MB_TYPEMASK;
  std::vector<std::string> words;
  int lineNumber = 0;
  int result = 0;
  std::string answer;
  // `wait` lines between the command that raised the box and its `answer` are read while
  // the box is up: they tell whether a busy cursor shows over it, and print after the
  // box's line. Without an `answer` after them they run once the box is gone.
  std::vector<int> busyAtBox;
  // Kept so that the `wait` lines can be handed back if no `answer` follows them.
  size_t resume = next_;
  while (PeekCommand(words, lineNumber) && words.size() == 1 && words[0] == "wait") {
    next_ = static_cast<size_t>(lineNumber);
    busyAtBox.push_back(vk::fw::WaitCursorCount());
  }
  if (!PeekCommand(words, lineNumber) || words.empty() || words[0] != "answer") {
    // After this rewind the `wait` lines run as ordinary commands; the counts taken here are
    // dropped, or they would print twice.
    next_ = resume;
    busyAtBox.clear();
  }
  if (PeekCommand(words, lineNumber) && !words.empty() && words[0] == "answer") {
    next_ = static_cast<size_t>(lineNumber);
    if (words.size() != 2) throw ScriptError(lineNumber, "answer takes one of yes, no, ok, cancel");
    answer = words[1];
    // The answer must name a button the box has: `yes` for an OK box throws, and so does `cancel`
    // for a yes/no box.
    if (type == MB_YESNO && answer == "yes") result = IDYES;
    else if (type == MB_YESNO && answer == "no") result = IDNO;
    else if ((type == MB_OK || type == MB_OKCANCEL) && answer == "ok") result = IDOK;
    else if (type == MB_OKCANCEL && answer == "cancel") result = IDCANCEL;
    else throw ScriptError(lineNumber, "answer " + answer + " does not fit the box " + vk::Quote(text));
  } else if (type == MB_OK) {
    // A box with only an OK button leaves no choice, so the script may omit its answer; other
    // types must have one.
    answer = "ok";
    result = IDOK;
  } else {
    // Printed before the throw so that the output still shows which question stopped the script.
    out_ << "box " << IconName(style) << ' ' << vk::Quote(caption) << ' ' << vk::Quote(text) << '\n';
    throw ScriptError(currentLine_ ? currentLine_ : 1, "unanswered question " + vk::Quote(text));
  }
  out_ << "box " << IconName(style) << ' ' << vk::Quote(caption) << ' ' << vk::Quote(text) << " -> " << answer
       << '\n';
  for (int count : busyAtBox) out_ << "wait " << count << '\n';
  return result;
}

// For the time after the program has ended: passing true makes Execute refuse commands that are
// not inspections.
void ScriptDriver::RunRemaining() {
  std::vector<std::string> words;
  int lineNumber = 0;
  while (NextCommand(words, lineNumber)) {
    currentLine_ = lineNumber;
    Execute(words, lineNumber, true);
  }
}

// Expects at least one word, which PeekCommand ensures by skipping blank lines. Checks that fail
// throw before the final flush.
void ScriptDriver::Execute(const std::vector<std::string>& w, int ln, bool ended) {
  const std::string& cmd = w[0];
  // The count includes the command itself, so need(3, ...) means two arguments.
  auto need = [&](size_t count, const char* usage) {
    if (w.size() != count) throw ScriptError(ln, std::string("usage: ") + usage);
  };
  // `error` is a reference to the string the input-layer call fills, so its text is read after the
  // call whichever argument is evaluated first.
  auto act = [&](bool ok, const std::string& error) {
    if (!ok) throw ScriptError(ln, error);
  };
  if (ended && !IsInspection(cmd)) throw ScriptError(ln, cmd + " after the program has ended");
  std::string error;

  if (cmd == "tab") {
    need(2, "tab NAME");
    act(vk::fw::ActivateTab(w[1], error), error);
  } else if (cmd == "click") {
    need(2, "click ID");
    act(vk::fw::Click(Id(w[1], ln), error), error);
  } else if (cmd == "select") {
    need(3, "select ID N");
    act(vk::fw::Select(Id(w[1], ln), Id(w[2], ln), error), error);
  } else if (cmd == "toggle") {
    need(3, "toggle ID N");
    act(vk::fw::Toggle(Id(w[1], ln), Id(w[2], ln), error), error);
  } else if (cmd == "extend") {
    need(3, "extend ID N");
    act(vk::fw::ExtendTo(Id(w[1], ln), Id(w[2], ln), error), error);
  } else if (cmd == "dblclick") {
    need(3, "dblclick ID N");
    act(vk::fw::DoubleClick(Id(w[1], ln), Id(w[2], ln), error), error);
  } else if (cmd == "type") {
    need(3, "type ID TEXT");
    act(vk::fw::Type(Id(w[1], ln), w[2], error), error);
  } else if (cmd == "key") {
    need(2, "key Enter|Escape|F1|Alt+F4");
    act(vk::fw::Key(w[1], error), error);
  } else if (cmd == "sysmenu") {
    // The words are joined again with single blanks, so an item name of several words needs no
    // quotes; quotes matter only where it holds wider gaps.
    if (w.size() < 2) throw ScriptError(ln, "usage: sysmenu ITEM");
    std::string item = w[1];
    for (size_t i = 2; i < w.size(); ++i) item += " " + w[i];
    act(vk::fw::SysMenu(item, error), error);
  } else if (cmd == "answer") {
    // MessageBox takes the `answer` that belongs to a box, so one that arrives here has no box
    // waiting for it.
    throw ScriptError(ln, "no message box to answer");
  } else if (cmd == "dump") {
    CWnd* window = vk::fw::InputWindow();
    if (!window) throw ScriptError(ln, "no window to dump");
    if (w.size() == 1) {
      DumpWindow(out_, *window);
    } else {
      need(2, "dump [ID]");
      // Without an id the whole input window is dumped; with one, only that control.
      CWnd* control = vk::fw::FindControl(Id(w[1], ln));
      if (!control) throw ScriptError(ln, "no control " + w[1]);
      DumpControl(out_, *control);
    }
  } else if (cmd == "sheet") {
    need(1, "sheet");
    CPropertySheet* sheet = vk::fw::ActiveSheet();
    if (!sheet) throw ScriptError(ln, "no sheet");
    DumpSheet(out_, *sheet);
  } else if (cmd == "log") {
    need(1, "log");
    for (const auto& line : vk::TakeCallLog()) out_ << line << '\n';
  } else if (cmd == "profile") {
    need(1, "profile");
    PrintFile(out_, AfxGetApp()->m_pszProfileName);
  } else if (cmd == "cat") {
    need(2, "cat PATH");
    PrintFile(out_, w[1]);
  } else if (cmd == "wait") {
    need(1, "wait");
    out_ << "wait " << vk::fw::WaitCursorCount() << '\n';
  } else if (cmd == "write-profile") {
    need(4, "write-profile SECTION KEY VALUE");
    AfxGetApp()->WriteProfileString(w[1].c_str(), w[2].c_str(), w[3].c_str());
  } else if (cmd == "write-file") {
    need(3, "write-file PATH TEXT");
    if (!vk::fw::WriteProfileFile(w[1].c_str(), w[2])) throw ScriptError(ln, "cannot write " + w[1]);
  } else if (cmd == "sim") {
    // The hook is optional, and calling an empty std::function would throw, so it is tested first.
    if (!hooks_.simCommand) throw ScriptError(ln, "sim commands need --scenario");
    // The hook gets the words after `sim`, possibly none.
    std::vector<std::string> args(w.begin() + 1, w.end());
    if (!hooks_.simCommand(args, error)) throw ScriptError(ln, error);
  } else {
    throw ScriptError(ln, "unknown command " + cmd);
  }
  // Pushes out each finished command's output, so it is already there if a later command throws or
  // blocks.
  out_.flush();
}

}  // namespace vk::script
