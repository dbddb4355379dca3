// Building the package index of this machine's package database.
//
// Goal: reading /var/lib/dpkg (every info/*.list, status and diversions) into the index
// the live host looks owners up in takes under 100 ms: the host builds it once per action
// that asks for a package detail. The median of 15 builds is printed with the number of
// paths indexed; a lookup of every indexed library folder's file is timed beside it.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "hosts/linux/package_index.h"

namespace {

constexpr double kLimitMs = 100.0;
constexpr int kRounds = 15;

}  // namespace

int main(int argc, char** argv) {
  std::string admin = argc > 1 ? argv[1] : "/var/lib/dpkg";
  vk::linuxhost::DpkgDatabase db{admin, vk::linuxhost::HasMergedUsr("")};
  std::vector<double> builds;
  size_t paths = 0;
  for (int i = 0; i < kRounds; ++i) {
    double start = bench::Now();
    auto index = vk::linuxhost::ReadDpkgIndex(db);
    builds.push_back((bench::Now() - start) * 1000.0);
    paths = index->size();
  }
  // The same for a few paths only (as the host asks for the files of one walk).
  std::vector<std::string> few = {"/usr/lib/x86_64-linux-gnu/libc.so.6", "/usr/bin/bash"};
  std::vector<double> targeted;
  for (int i = 0; i < kRounds; ++i) {
    vk::linuxhost::DpkgDatabase some = db;
    some.only = &few;
    double start = bench::Now();
    auto index = vk::linuxhost::ReadDpkgIndex(some);
    targeted.push_back((bench::Now() - start) * 1000.0);
  }
  auto index = vk::linuxhost::ReadDpkgIndex(db);
  const char* probes[] = {"/usr/lib/x86_64-linux-gnu/libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6", "/usr/bin/bash",
                          "/usr/local/nothing"};
  double start = bench::Now();
  size_t found = 0;
  constexpr int kLookups = 100000;
  for (int i = 0; i < kLookups; ++i) found += index->Owner(probes[i % 4]) != nullptr;
  double lookupNs = (bench::Now() - start) * 1e9 / kLookups;
  double median = bench::Median(builds);
  bool ok = median < kLimitMs && paths > 0;
  std::printf("%s: %zu paths  index built in %.1f ms (median of %d)  lookup %.0f ns  %s\n", admin.c_str(), paths,
              median, kRounds, lookupNs, ok ? "ok" : "goal missed");
  std::printf("for %zu paths only: %.1f ms\n", few.size(), bench::Median(targeted));
  std::printf("limit: under %.0f ms\n", kLimitMs);
  (void)found;
  return ok ? 0 : 1;
}
