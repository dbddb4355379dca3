// ncurses is used for output only: the front end draws into a cell buffer and this file
// copies it to the screen. Input is read as bytes and decoded by InputDecoder.
#define NCURSES_WIDECHAR 1
// With the function-like macros left out, curses names such as move stay real functions:
// "::move(y, x)" compiles as written and std::move is not disturbed.
#define NCURSES_NOMACROS 1

#include "ui/tui/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <curses.h>
#include <term.h>

#include "ui/tui/palette.h"

namespace vk::tui {
namespace {

// What the signal handlers may touch: flags, the wake-up pipe, and what restores the
// terminal without any library call that is unsafe in a handler.
volatile sig_atomic_t gResize = 0, gSuspend = 0, gContinued = 0, gChildRunning = 0;
// The two ends of the wake-up pipe; -1 means there is none, and then Wait polls standard input
// alone.
int gWakeRead = -1, gWakeWrite = -1;
char gRestore[512];
size_t gRestoreLength = 0;
struct termios gSavedModes;
bool gHaveSavedModes = false;
volatile sig_atomic_t gActive = 0;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kNoticeSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction gOldActions[NSIG];

// xterm private modes: 1000 reports button presses and releases, 1006 selects the SGR form of
// those reports. They are switched off in the reverse order.
const char kMouseOn[] = "\033[?1000h\033[?1006h";
const char kMouseOff[] = "\033[?1006l\033[?1000l";

// A write may take only part of the data or be interrupted by a signal, so it goes on until all is
// out; any other error drops the rest silently. OnFatal uses it too, so it must stay limited to
// calls allowed in a signal handler.
void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// A signal landing between Wait's look at the flags and its poll would otherwise go unnoticed
// until the next key. The byte left in the pipe makes that poll return at once.
void Wake() {
  if (gWakeWrite >= 0) {
    char c = 1;
    ssize_t ignored = ::write(gWakeWrite, &c, 1);
    (void)ignored;
  }
}

// Only sets a flag and wakes the loop; the work is done later, outside the handler, by whoever
// takes the flag. errno is put back because the write in Wake may change it under the interrupted
// code.
void OnNotice(int sig) {
  int saved = errno;
  if (sig == SIGWINCH) gResize = 1;
  else if (sig == SIGTSTP) gSuspend = 1;
  else if (sig == SIGCONT) gContinued = 1;
  Wake();
  errno = saved;
}

// A crash or a fatal signal: give the terminal back first, then die of the signal.
void OnFatal(int sig) {
  if (gChildRunning && (sig == SIGINT || sig == SIGQUIT)) return;  // the program's, not ours
  if (gActive) {
    WriteAll(STDOUT_FILENO, gRestore, gRestoreLength);
    if (gHaveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
    gActive = 0;
  }
  // A handler that was there before ours (the clean-up of temporary folders) runs next.
  void (*before)(int) = gOldActions[sig].sa_handler;
  // The signal is blocked while its own handler runs, so the raise below takes effect only on
  // return, and by then the action chosen here is in place.
  if ((gOldActions[sig].sa_flags & SA_SIGINFO) == 0 && before != SIG_DFL && before != SIG_IGN)
    ::sigaction(sig, &gOldActions[sig], nullptr);
  else
    ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Keeps the action it replaces in gOldActions, for Stop to put back and OnFatal to chain to.
// Installing twice without restoring in between would store our own handler there, and OnFatal
// would then hand over to itself; the started_ check in Start prevents that.
void Install(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, &gOldActions[sig]);
}

// tigetstr gives null for a capability the terminal lacks and (char*)-1 for a name that is not a
// string capability; both add nothing.
void AppendCapability(std::string& out, const char* name) {
  char* cap = ::tigetstr(const_cast<char*>(name));
  if (cap && cap != reinterpret_cast<char*>(-1)) out += cap;
}

// The monotonic clock does not jump when the system time is set, so deadlines and event times stay
// comparable.
long long NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Box drawing and symbols for terminals whose locale cannot show them.
wchar_t Ascii(char32_t ch) {
  switch (ch) {
    case U'─': case U'═': return L'-';
    case U'│': case U'║': return L'|';
    case U'▲': return L'^';
    case U'▼': return L'v';
    case U'█': case U'■': return L'#';
    case U'░': return L':';
    default: break;
  }
  // Straight lines were handled above; what is left of the box-drawing block, corners and
  // junctions, becomes '+'. Other characters outside ASCII become '?', always one column wide.
  if (ch >= 0x2500 && ch <= 0x257F) return L'+';
  return ch < 0x80 ? static_cast<wchar_t>(ch) : L'?';
}

std::string TermName() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

// A terminal that cannot place the cursor (TERM=dumb, a printing terminal) would show the
// screen as a stream of garbage: it is refused before anything is drawn. Only the terminal
// description is read here; nothing is sent to the terminal.
bool CanAddressCursor(std::string& error) {
  int status = 0;
  // Given a status pointer, setupterm returns an error; with a null one it would print a message
  // and exit the process.
  if (::setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = "cannot use the terminal type \"" + TermName() + "\"; use --script FILE to run without the terminal interface";
    return false;
  }
  char* cup = ::tigetstr(const_cast<char*>("cup"));
  bool ok = cup && cup != reinterpret_cast<char*>(-1) && *cup;
  ::del_curterm(cur_term);
  if (!ok)
    error = "the terminal type \"" + TermName() +
            "\" cannot place the cursor; use --script FILE to run without the terminal interface";
  return ok;
}

}  // namespace

// Each three bytes make four characters of six bits; a shorter tail is filled with zero bits and
// padded with '='. "Hi" is 0x48 0x69, so v = 0x486900, which splits into 18, 6 and 36: "SGk=". A
// single "A" gives "QQ==".
std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would wrap for
  // texts shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// The terminal's "set clipboard" sequence, ended by BEL. Base64 keeps control characters in the
// text from ending it early.
std::string Osc52(const std::string& text) { return "\033]52;c;" + Base64(text) + "\a"; }

Terminal::~Terminal() { Stop(); }

bool Terminal::Start(std::string& error) {
  if (started_) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "the terminal interface needs a terminal on standard input and output; use --script FILE to run without it";
    return false;
  }
  if (!CanAddressCursor(error)) return false;
  // The character type only: the program's own formatting keeps the C locale.
  std::setlocale(LC_CTYPE, "");
  // Must follow setlocale: before it the codeset would be that of the C locale. The answer decides
  // whether Draw sends characters as they are or through Ascii.
  const char* codeset = ::nl_langinfo(CODESET);
  utf8_ = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Taken only if the whole value is a number from 10 to 5000; "50ms" or "0" leaves the default in
  // force.
  if (const char* delay = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    long ms = std::strtol(delay, &end, 10);
    if (end != delay && *end == '\0' && ms >= 10 && ms <= 5000) escDelayMs_ = static_cast<int>(ms);
  }

  // Read before ncurses changes the modes, so that Stop and OnFatal return to what the shell had
  // set.
  gHaveSavedModes = ::tcgetattr(STDIN_FILENO, &gSavedModes) == 0;
  int fds[2];
  if (::pipe(fds) == 0) {
    // Non-blocking, so a handler never hangs on a full pipe and Wait can drain it until nothing is
    // left; close-on-exec, so started programs do not inherit it.
    for (int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
  }
  // Installed before ncurses starts, so it leaves resizing and stopping to us.
  for (int sig : kNoticeSignals) Install(sig, OnNotice);
  for (int sig : kFatalSignals) Install(sig, OnFatal);

  SCREEN* screen = ::newterm(nullptr, stdout, stdin);
  if (!screen) {
    error = "cannot use the terminal type \"" + TermName() + "\"; use --script FILE to run without the terminal interface";
    for (int sig : kNoticeSignals) ::sigaction(sig, &gOldActions[sig], nullptr);
    for (int sig : kFatalSignals) ::sigaction(sig, &gOldActions[sig], nullptr);
    return false;
  }
  ::set_term(screen);
  screen_ = screen;
  ::cbreak();
  ::noecho();
  ::nonl();
  ::intrflush(stdscr, FALSE);
  ::keypad(stdscr, FALSE);
  ::typeahead(-1);
  ::curs_set(0);
  // Ctrl+S and Ctrl+Q are keys, not flow control.
  struct termios modes;
  // def_prog_mode records the modes after this change, so reset_prog_mode in Enter brings them
  // back with flow control still off.
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    ::def_prog_mode();
  }

  colours_ = 0;
  if (::has_colors() && !MonochromeRequested() && ::start_color() == OK) {
    int colours = COLORS >= 16 ? 16 : 8;
    // Pair 0 is the terminal's default, so roles use pairs 1 to Count and more than Count pairs
    // must exist. Otherwise colours_ stays 0 and Draw uses the styles without colour.
    if (COLOR_PAIRS > static_cast<int>(Role::Count)) {
      colours_ = colours;
      for (int r = 0; r < static_cast<int>(Role::Count); ++r) {
        Style s = StyleOf(static_cast<Role>(r), colours);
        ::init_pair(static_cast<short>(r + 1), s.fg, s.bg);
      }
    }
  }

  // Put together now because terminfo lookups are not allowed in a signal handler: mouse off,
  // attributes off, cursor visible, then back from the alternate screen.
  std::string restore = kMouseOff;
  AppendCapability(restore, "sgr0");
  AppendCapability(restore, "cnorm");
  AppendCapability(restore, "rmcup");
  restore += "\r\n";
  gRestoreLength = std::min(restore.size(), sizeof gRestore);
  std::memcpy(gRestore, restore.data(), gRestoreLength);

  started_ = inCurses_ = true;
  // Set only once gRestore is complete, since OnFatal writes it out as soon as this is on.
  gActive = 1;
  ::refresh();
  WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  return true;
}

// Undoes Start and may be called repeatedly, the destructor being one caller. After Leave the
// screen has already been given up, so endwin is skipped.
void Terminal::Stop() {
  if (!started_) return;
  if (inCurses_) {
    WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    ::endwin();
    inCurses_ = false;
  }
  gActive = 0;
  if (screen_) {
    ::delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
  }
  if (gHaveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  for (int sig : kNoticeSignals) ::sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kFatalSignals) ::sigaction(sig, &gOldActions[sig], nullptr);
  // The old handlers are back by now, so no Wake can write to a descriptor that is closed or
  // already reused.
  if (gWakeRead >= 0) ::close(gWakeRead);
  if (gWakeWrite >= 0) ::close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
  started_ = false;
}

// Asks the kernel first, since the ncurses values change only with resizeterm. Some terminals
// report 0 by 0; then the ncurses size is used, or 80 by 24.
void Terminal::Size(int& cols, int& rows) const {
  struct winsize ws;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
    return;
  }
  cols = COLS > 0 ? COLS : 80;
  rows = LINES > 0 ? LINES : 24;
}

// Resizes the ncurses screen and makes the next refresh repaint everything. Does nothing while the
// screen is given up; Enter calls it, so a size change during that time is picked up then.
void Terminal::Resized() {
  if (!inCurses_) return;
  int cols, rows;
  Size(cols, rows);
  ::resizeterm(rows, cols);
  ::clearok(curscr, TRUE);
}

void Terminal::Draw(const CellBuffer& buffer) {
  if (!inCurses_) return;
  // The buffer and the ncurses screen may differ in size around a resize; only the part they share
  // is drawn.
  int rows = std::min(buffer.Height(), LINES), cols = std::min(buffer.Width(), COLS);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const Cell& cell = buffer.At(x, y);
      char32_t ch = cell.ch;
      if (ch == kContinuation) {
        // The wide character to the left already covers this cell; writing here would destroy it.
        if (utf8_) continue;
        ch = U' ';  // the wide character became one '?'
      }
      // A two-column character does not fit in the last column.
      if (utf8_ && CharWidth(ch) == 2 && x + 1 >= cols) continue;
      Style s = StyleOf(cell.role, colours_);
      attr_t attrs = A_NORMAL;
      if (s.attrs & kBold) attrs |= A_BOLD;
      if (s.attrs & kReverse) attrs |= A_REVERSE;
      if ((s.attrs & kUnderline) || cell.mnemonic) attrs |= A_UNDERLINE;
      if (s.attrs & kDim) attrs |= A_DIM;
      wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(ch) : Ascii(ch), 0};
      cchar_t cc;
      ::setcchar(&cc, text, attrs, static_cast<short>(colours_ ? static_cast<int>(cell.role) + 1 : 0), nullptr);
      ::mvadd_wch(y, x, &cc);
    }
  }
  // A cursor outside the drawn part, including a negative position, means it is hidden.
  if (buffer.CursorX() >= 0 && buffer.CursorX() < cols && buffer.CursorY() >= 0 && buffer.CursorY() < rows) {
    ::move(buffer.CursorY(), buffer.CursorX());
    ::curs_set(1);
  } else {
    ::curs_set(0);
  }
  ::refresh();
}

// Returns true when there are events, a signal flag is set or the time is up, so the caller must
// look at the flags even with no events. False means that input has ended or failed. A negative
// timeout waits without limit.
bool Terminal::Wait(std::vector<InputEvent>& events, int timeoutMs) {
  char bytes[4096];
  long long deadline = timeoutMs >= 0 ? NowMs() + timeoutMs : -1;
  while (true) {
    if (gResize || gSuspend || gContinued) return true;
    int wait = -1;
    // Measured against the deadline each time round, so interruptions do not lengthen the wait:
    // with 500 ms given and 300 gone, 200 remain.
    if (deadline >= 0) wait = static_cast<int>(std::max(0LL, deadline - NowMs()));
    // An unfinished sequence takes precedence over the caller's timeout, because only the pause
    // after an ESC tells the key from the start of a sequence.
    if (decoder_.Pending()) wait = escDelayMs_;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    int rc = ::poll(fds, gWakeRead >= 0 ? 2 : 1, wait);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (rc == 0 && !decoder_.Pending()) return true;  // the time given is up
    if (rc == 0) {
      // Nothing followed an ESC in time: it was the Escape key (or Alt with what came).
      size_t before = events.size();
      decoder_.Flush(events);
      if (events.size() > before) return true;
      continue;
    }
    if (gWakeRead >= 0 && (fds[1].revents & POLLIN)) {
      // The bytes carry no meaning; the flags, checked at the top of the loop, say what happened.
      while (::read(gWakeRead, bytes, sizeof bytes) > 0) {
      }
    }
    // Tested before the hang-up, so that input still waiting when the terminal goes away is read
    // first.
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n == 0) return false;
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return false;
      }
      size_t before = events.size();
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
      long long now = NowMs();
      // Only the events added by this read are stamped, all with the same time.
      for (size_t i = before; i < events.size(); ++i) events[i].mouse.timeMs = now;
      if (events.size() > before) return true;
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      return false;
    }
  }
}

// Until the flag is taken, Wait returns at once without reading input. Several resizes before the
// call count as one.
bool Terminal::TakeResize() {
  bool r = gResize;
  gResize = 0;
  return r;
}

bool Terminal::TakeSuspend() {
  bool r = gSuspend;
  gSuspend = 0;
  return r;
}

bool Terminal::TakeContinued() {
  bool r = gContinued;
  gContinued = 0;
  return r;
}

// Gives the terminal back for a while; signal handlers, the pipe and started_ stay as they are, so
// Enter can resume without a new Start.
void Terminal::Leave() {
  if (!inCurses_) return;
  WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  ::endwin();
  inCurses_ = false;
}

void Terminal::Enter() {
  if (inCurses_ || !started_) return;
  ::reset_prog_mode();
  inCurses_ = true;
  Resized();
  ::refresh();
  WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
}

// SIGTSTP only sets a flag here, so the actual stop uses SIGSTOP, which cannot be caught. The
// raise returns when the process is continued; the SIGCONT flag is cleared because Enter does the
// work it would ask for.
void Terminal::Suspend() {
  Leave();
  ::raise(SIGSTOP);
  // Continued: take the terminal again; the loop redraws everything.
  gContinued = 0;
  Enter();
}

// While set, OnFatal ignores SIGINT and SIGQUIT.
void Terminal::SetChildRunning(bool running) {
  gChildRunning = running ? 1 : 0;
  if (!running) gSuspend = 0;  // a Ctrl+Z meant for the program
}

// Written past ncurses, which is harmless to its picture of the screen because the sequence prints
// nothing and does not move the cursor.
void Terminal::SendClipboard(const std::string& text) {
  if (!inCurses_) return;
  std::string seq = Osc52(text);
  WriteAll(STDOUT_FILENO, seq.data(), seq.size());
}

}  // namespace vk::tui
