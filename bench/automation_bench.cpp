// vorkane snapshot against the Config page's SaveAs through --script, on the live machine:
// both run the vorkane binary as a user would, the snapshot with its own options and
// private profile, the script with the steps that save the same Master list. Both only
// read the machine; the script writes nothing but its temporary profile folder.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_common.h"

namespace {

constexpr double kLimit = 1.3;
constexpr int kRounds = 15;

// The steps a user scripts today for the same list: the Master list as the save target,
// then SaveAs on the Config page with its filter at "*.*" and the date detail.
const char kSaveAsScript[] = "tab Options\nselect 1028 1\ntab Config\nclick 1008\n";

std::string SiblingVorkane() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("vorkane") : (self.parent_path() / "vorkane").string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with its standard input and output on /dev/null and the user's
// settings in `configHome`; the seconds it took, or a negative value when it failed.
double TimedRun(const std::vector<std::string>& argv, const std::string& configHome) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  double start = bench::Now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  double took = bench::Now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

struct Result {
  double snapshot = 0, script = 0;
  size_t entries = 0;
  std::string error;
};

Result Measure(const std::string& vorkane, const std::string& folder) {
  Result r;
  std::string config = folder + "/config", scriptPath = folder + "/saveas.script", out = folder + "/snapshot.ini";
  std::ofstream(scriptPath) << kSaveAsScript;
  std::vector<double> snapshot, script;
  for (int i = 0; i < kRounds; ++i) {
    std::filesystem::remove_all(config);
    double s = TimedRun({vorkane, "--script", scriptPath}, config);
    double n = TimedRun({vorkane, "snapshot", "-o", out}, config);
    if (s < 0 || n < 0) {
      r.error = s < 0 ? "vorkane --script failed" : "vorkane snapshot failed";
      return r;
    }
    script.push_back(s);
    snapshot.push_back(n);
  }
  r.script = bench::Median(script);
  r.snapshot = bench::Median(snapshot);
  // Both must have saved a list: the script into its profile, the snapshot into its file.
  std::string profile;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(config + "/vorkane", ec))
    if (e.path().extension() == ".ini" || e.path().extension() == ".INI") profile += ReadAll(e.path());
  std::string document = ReadAll(out);
  if (profile.find("[Master]") == std::string::npos) r.error = "the script saved no Master list";
  auto at = document.find("\nList=");
  if (at == std::string::npos) r.error = "the snapshot holds no list";
  if (at != std::string::npos) {
    size_t end = document.find('\n', at + 1);
    std::string list = document.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
    for (char c : list) r.entries += c == ';';
  }
  return r;
}

bool Report(const char* label, size_t tasks, const Result& r) {
  if (!r.error.empty()) {
    std::printf("%-22s FAILED: %s\n", label, r.error.c_str());
    return false;
  }
  double ratio = r.snapshot / r.script;
  bool ok = ratio <= kLimit;
  std::printf("%-22s %4zu tasks  SaveAs --script %8.2f ms  snapshot %8.2f ms (x%.2f)  %s   [%zu entries]\n", label,
              tasks, r.script * 1e3, r.snapshot * 1e3, ratio, ok ? "ok" : "TOO SLOW", r.entries);
  return ok;
}

size_t CountTasks() {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc"))
    if (e.path().filename().string().find_first_not_of("0123456789") == std::string::npos) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string vorkane = argc > 1 ? argv[1] : SiblingVorkane();
  if (argc > 2 || ::access(vorkane.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "usage: %s [VORKANE]   (default: the vorkane beside this benchmark)\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/vorkane-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  std::string folder = pattern;

  bool ok = Report("idle machine", CountTasks(), Measure(vorkane, folder));
  {
    bench::IdleProcesses idle(300);
    ok = Report("+300 idle processes", CountTasks(), Measure(vorkane, folder)) && ok;
  }
  std::printf("limit: vorkane snapshot at most x%.1f the Config page's SaveAs through --script\n", kLimit);
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
