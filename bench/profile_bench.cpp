// A large application profile: tab switches that read it, and the memory it costs.
//
// The profile holds saved Master and Slave lists of 30,000 entries each (about 5 MB), as
// after snapshots of a very busy machine. Every page reads its keys from that file when
// it is shown; the engine parses the file once and then only checks that it is
// unchanged. Goals: each tab switch that reads the profile (Task, System, Config,
// Options) costs at most 50 ms (median), and the peak resident memory of the process
// that runs them stays under 4 times the file's size plus 10 MB.
//
// `--entries N` puts N entries in each list in place of 30,000.
//
// It runs on the simulated machine (nothing outside its temporary folder is touched).
// Exit status 0 when both goals are met, 1 otherwise.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/display_sheet.h"
#include "app/session.h"
#include "bench/bench_common.h"
#include "hosts/sim/sim_machine.h"
#include "platform/framework/frontend.h"
#include "platform/framework/input.h"
#include "platform/ini/engine.h"

namespace {

using bench::Median;
using bench::Now;

int entriesPerList = 30000;  // --entries N per list
constexpr double kTabLimitMs = 50;
const char* const kTabs[] = {"Task", "System", "Config", "Options"};

// Runs the phases while the sheet is open, then ends it; boxes are answered OK.
class BenchFrontEnd : public vk::fw::FrontEnd {
 public:
  std::function<void()> whileOpen;
  void RunModal(CWnd& window) override {
    if (window.Kind() == vk::fw::WindowKind::Sheet) {
      if (whileOpen) whileOpen();
      static_cast<CPropertySheet&>(window).EndSheet(IDCANCEL);
    } else if (window.Kind() == vk::fw::WindowKind::Dialog) {
      static_cast<CDialog&>(window).EndDialog(IDCANCEL);
    }
  }
  int MessageBox(const std::string&, const std::string&, UINT) override { return IDOK; }
};

// Written a line at a time, so this process never holds the file: the child that is
// measured starts from this small process.
long long WriteProfile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::fputs("[Options]\r\nConfirm=1\r\nDetails=1\r\nDisplay=4\r\nSaveAs=1\r\nPrintTo=0\r\nCompare=1\r\n"
             "[System]\r\nSystem=0\r\n[Task]\r\nList=KRNL386.EXE;GDI.EXE;USER.EXE;NOTEPAD.EXE;\r\n",
             f);
  for (const char* section : {"Master", "Slave"}) {
    std::fprintf(f, "[%s]\r\nList=", section);
    for (int i = 0; i < entriesPerList; ++i) {
      std::fprintf(f, "3.10.0.%d, LIBEXAMPLE-SHARED-COMPONENT-%05d.SO.1 (%s SNAPSHOT OF A VERY BUSY MACHINE);",
                   i % 1000, i, section);
    }
    std::fputs("\r\nSave File=C:\\SNAP.INI\r\n", f);
  }
  std::fputs("[Window]\r\nLeft=10\r\nTop=10\r\n", f);
  long long size = std::ftell(f);
  return std::fclose(f) == 0 ? size : -1;
}

struct Results {
  double firstReadMs = 0, warmReadMs = 0;
  std::vector<std::vector<double>> tabMs;  // per tab, every switch to it
  std::string error;
};

// In the measured process: the engine alone, then the real sheet on the machine.
Results Measure(const std::string& scenario, const std::string& profile) {
  Results r;
  double t0 = Now();
  std::string v = vk::ini::GetString(profile, "Options", "Display", "");
  double t1 = Now();
  v = vk::ini::GetString(profile, "Options", "Confirm", "");
  double t2 = Now();
  r.firstReadMs = (t1 - t0) * 1e3;
  r.warmReadMs = (t2 - t1) * 1e3;

  std::string error;
  auto machine = vk::sim::SimMachine::Load(scenario, error);
  if (!machine) {
    r.error = error;
    return r;
  }
  BenchFrontEnd frontEnd;
  vk::VorkaneSession session;
  session.SetHost(*machine);
  session.SetFrontEnd(frontEnd);
  CWinApp& app = session.StartApp();
  app.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  app.LoadStdProfileSettings();
  r.tabMs.resize(std::size(kTabs));
  frontEnd.whileOpen = [&] {
    for (int round = 0; round < 15 && r.error.empty(); ++round) {
      for (size_t t = 0; t < std::size(kTabs); ++t) {
        double start = Now();
        if (!vk::fw::ActivateTab(kTabs[t], error)) r.error = std::string("tab ") + kTabs[t] + ": " + error;
        r.tabMs[t].push_back((Now() - start) * 1e3);
      }
    }
  };
  {
    CDisplaySheet sheet;
    sheet.DoModal();
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc == 3 && std::string(argv[1]) == "--entries") entriesPerList = std::atoi(argv[2]);
  char tmpl[] = "/tmp/vorkane-profile-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = tmpl;
  const std::string scenario = dir + "/scenario.ini";
  FILE* s = std::fopen(scenario.c_str(), "w");
  std::fprintf(s, "[Machine]\nRoot=%s/root\n", dir.c_str());
  std::fclose(s);
  fs::create_directories(dir + "/root/C/WINDOWS");
  const std::string profile = dir + "/root/C/WINDOWS/VORKANE.INI";
  const long long size = WriteProfile(profile);
  if (size < 0) {
    std::perror(profile.c_str());
    return 1;
  }

  // The measured run is a child: its peak is its own, from a start of a few megabytes.
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return 1;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    Results r = Measure(scenario, profile);
    FILE* out = fdopen(pipeFd[1], "w");
    std::fprintf(out, "%s\n%.3f %.3f\n", r.error.c_str(), r.firstReadMs, r.warmReadMs);
    for (const auto& times : r.tabMs) {
      std::fprintf(out, "%.3f %.3f\n", times.empty() ? 0 : Median(times),
                   times.empty() ? 0 : *std::max_element(times.begin(), times.end()));
    }
    std::fclose(out);
    _exit(0);
  }
  close(pipeFd[1]);
  FILE* in = fdopen(pipeFd[0], "r");
  char line[4096] = "";
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, in)) lines.emplace_back(line);
  std::fclose(in);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  fs::remove_all(dir);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines.size() < 2 + std::size(kTabs)) {
    std::fprintf(stderr, "the measured run failed\n");
    return 1;
  }
  if (lines[0] != "\n") {
    std::fprintf(stderr, "%s", lines[0].c_str());
    return 1;
  }

  const double mb = size / (1024.0 * 1024.0);
  bool ok = true;
  double first = 0, warm = 0;
  std::sscanf(lines[1].c_str(), "%lf %lf", &first, &warm);
  std::printf("profile %.2f MB, %d snapshot entries\n", mb, 2 * entriesPerList);
  std::printf("  first read (the parse)  %8.3f ms   next read %8.3f ms   (information)\n", first, warm);
  for (size_t t = 0; t < std::size(kTabs); ++t) {
    double median = 0, max = 0;
    std::sscanf(lines[2 + t].c_str(), "%lf %lf", &median, &max);
    bool good = median <= kTabLimitMs;
    ok = ok && good;
    std::printf("  tab %-8s %8.3f ms median, %8.3f ms max of 15 (limit %.0f ms) %s\n", kTabs[t], median, max,
                kTabLimitMs, good ? "ok" : "MISSED");
  }
  const double peak = usage.ru_maxrss / 1024.0;
  const double limit = 4 * mb + 10;
  const bool memoryOk = peak < limit;
  std::printf("  peak memory %.1f MB (limit 4 x %.2f + 10 = %.1f MB) %s\n", peak, mb, limit,
              memoryOk ? "ok" : "MISSED");
  return ok && memoryOk ? 0 : 1;
}
