// The live host's module walk against the cost of reading /proc at all.
//
// The floor is one plain read of every /proc/PID/maps file and /proc/PID/exe link; a full
// ModuleFirst/ModuleNext walk (a fresh scan, records filled) should cost at most 1.3 times
// that. Both are measured in the same run, alternating, on the machine as it is and again
// with 300 extra idle processes that this program starts and ends itself.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "hosts/linux/linux_machine.h"

namespace {

using bench::IdleProcesses;
using bench::InertControl;
using bench::Median;
using bench::Now;
using bench::ReadEverything;
using vk::linuxhost::LinuxMachine;
using vk::linuxhost::LinuxMachineOptions;

constexpr double kLimit = 1.3;
constexpr int kExtraProcesses = 300;




size_t WalkModules(LinuxMachine& host) {
  size_t count = 0;
  MODULEENTRY e;
  for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) count += e.szExePath.size() > 0;
  return count;
}

size_t WalkTasks(LinuxMachine& host) {
  size_t count = 0;
  TASKENTRY e;
  for (bool ok = host.TaskFirst(e); ok; ok = host.TaskNext(e)) ++count;
  return count;
}


struct Result {
  double floor, modules, tasks;
  size_t moduleCount, taskCount;
};

Result Measure() {
  LinuxMachineOptions options;
  options.processControl = std::make_shared<InertControl>();
  LinuxMachine host(options);
  std::vector<char> buffer(256 * 1024);
  volatile size_t sink = ReadEverything(buffer) + WalkModules(host) + WalkTasks(host);  // warm up
  (void)sink;
  std::vector<double> floor, modules, tasks;
  Result r{};
  double start = Now();
  while (floor.size() < 15 || (Now() - start < 3.0 && floor.size() < 200)) {
    double t0 = Now();
    sink = ReadEverything(buffer);
    double t1 = Now();
    r.moduleCount = WalkModules(host);
    double t2 = Now();
    r.taskCount = WalkTasks(host);
    double t3 = Now();
    floor.push_back(t1 - t0);
    modules.push_back(t2 - t1);
    tasks.push_back(t3 - t2);
  }
  r.floor = Median(floor);
  r.modules = Median(modules);
  r.tasks = Median(tasks);
  return r;
}

bool Report(const char* label, const Result& r) {
  double ratio = r.modules / r.floor;
  std::printf("%-22s %4zu tasks %5zu modules  floor %7.3f ms  module walk %7.3f ms (x%.2f)  task walk %7.3f ms (x%.2f)  %s\n",
              label, r.taskCount, r.moduleCount, r.floor * 1e3, r.modules * 1e3, ratio, r.tasks * 1e3,
              r.tasks / r.floor, ratio <= kLimit ? "ok" : "TOO SLOW");
  return ratio <= kLimit;
}


}  // namespace

int main() {
  bool ok = Report("idle machine", Measure());
  {
    IdleProcesses extra(kExtraProcesses);
    char label[64];
    std::snprintf(label, sizeof label, "+%zu idle processes", extra.size());
    ok = Report(label, Measure()) && ok;
  }
  std::printf("limit: module walk at most x%.1f the floor\n", kLimit);
  return ok ? 0 : 1;
}
