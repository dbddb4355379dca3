// The live host's package-version detail for every loaded module, against the floor.
//
// The floor is what any answer must read: one plain read of every /proc/PID/maps file and
// program link, and one stat of every module's file. The measured work is one user action
// that walks the modules and asks the package version of each (the package index built
// once in it). Goal: at most 1.3 times the floor. Median of at least 15 alternating rounds.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "hosts/linux/linux_machine.h"
#include "platform/host_details.h"

namespace {

constexpr double kLimit = 1.3;

}  // namespace

int main() {
  vk::linuxhost::LinuxMachineOptions options;
  options.processControl = std::make_shared<bench::InertControl>();
  vk::linuxhost::LinuxMachine host(options);
  std::vector<char> buffer(256 * 1024);
  std::vector<std::string> paths;
  MODULEENTRY e;
  for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) paths.push_back(e.szExePath);

  std::vector<double> floor, measured;
  size_t modules = 0, answered = 0;
  double start = bench::Now();
  while (floor.size() < 15 || (bench::Now() - start < 5.0 && floor.size() < 100)) {
    double t0 = bench::Now();
    volatile size_t sink = bench::ReadEverything(buffer);
    struct stat st;
    for (const std::string& p : paths) sink = sink + static_cast<size_t>(::stat(p.c_str(), &st) == 0);
    (void)sink;
    double t1 = bench::Now();
    host.BeginAction();
    modules = answered = 0;
    for (bool ok = host.ModuleFirst(e); ok; ok = host.ModuleNext(e)) {
      ++modules;
      answered += host.ExtraFileDetail(vk::kDetailPackageVersion, e.szExePath).has_value();
    }
    host.EndAction();
    double t2 = bench::Now();
    floor.push_back(t1 - t0);
    measured.push_back(t2 - t1);
  }
  double f = bench::Median(floor), m = bench::Median(measured);
  bool ok = m / f <= kLimit;
  std::printf("%zu modules (%zu owned)  floor %.3f ms  package versions %.3f ms (x%.2f)  %s\n", modules, answered,
              f * 1e3, m * 1e3, m / f, ok ? "ok" : "TOO SLOW");
  std::printf("limit: at most x%.1f the floor\n", kLimit);
  return ok ? 0 : 1;
}
