// The profile engine under concurrent writers and writers killed mid-write.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ini/engine.h"

namespace vk::ini {
namespace {

class IniConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vk_ini_conc_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/shared.ini";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)std::system(cmd.c_str());
  }

  // Writes `count` keys "<prefix><i>" = i into [S]; true when every write succeeded.
  bool WriteKeys(const std::string& prefix, int count) const {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
      ok &= WriteString(path_, "S", (prefix + std::to_string(i)).c_str(),
                        std::to_string(i).c_str(), "\n");
    }
    return ok;
  }

  void ExpectKeys(const std::string& prefix, int count) const {
    int lost = 0;
    for (int i = 0; i < count; ++i) {
      if (GetInt(path_, "S", (prefix + std::to_string(i)).c_str(), -1) != i) ++lost;
    }
    EXPECT_EQ(lost, 0) << "keys " << prefix << "* lost";
  }

  std::string dir_;
  std::string path_;
};

TEST_F(IniConcurrencyTest, TwoProcessesLoseNoKey) {
  constexpr int kKeys = 200;
  // Both writers wait on one pipe, so they start at the same moment.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  pid_t pids[2];
  const char* prefixes[2] = {"A", "B"};
  for (int w = 0; w < 2; ++w) {
    pids[w] = ::fork();
    ASSERT_GE(pids[w], 0);
    if (pids[w] == 0) {
      ::close(gate[1]);
      char c;
      (void)::read(gate[0], &c, 1);
      ::_exit(WriteKeys(prefixes[w], kKeys) ? 0 : 1);
    }
  }
  ::close(gate[0]);
  ::close(gate[1]);  // end of file on the pipe releases both writers
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectKeys("A", kKeys);
  ExpectKeys("B", kKeys);
  EXPECT_EQ(Document::Parse(ReadFile(path_).value_or("")).KeyNames("S")->size(), 2u * kKeys);
}

// Threads of one process must exclude each other too (process-wide fcntl locks would not).
TEST_F(IniConcurrencyTest, TwoThreadsLoseNoKey) {
  constexpr int kKeys = 100;
  bool ok[2] = {false, false};
  std::thread a([&] { ok[0] = WriteKeys("A", kKeys); });
  std::thread b([&] { ok[1] = WriteKeys("B", kKeys); });
  a.join();
  b.join();
  EXPECT_TRUE(ok[0] && ok[1]);
  ExpectKeys("A", kKeys);
  ExpectKeys("B", kKeys);
}

TEST_F(IniConcurrencyTest, KilledWriterLeavesOldOrNewFile) {
  // Large values make each write take long enough to be interrupted in every phase.
  const std::string a(256 * 1024, 'a');
  const std::string b(256 * 1024, 'b');
  const std::string withA = "[S]\nk=" + a + "\n";
  const std::string withB = "[S]\nk=" + b + "\n";
  ASSERT_TRUE(WriteString(path_, "S", "k", a.c_str(), "\n"));
  ASSERT_EQ(ReadFile(path_).value_or(""), withA);

  // The kills land anywhere in the first few writes of each writer, however fast or
  // slow one write is on this machine and build.
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteString(path_, "S", "k", b.c_str(), "\n"));
  ASSERT_TRUE(WriteString(path_, "S", "k", a.c_str(), "\n"));
  auto perWrite = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start).count() / 2;
  std::random_device seedSource;
  unsigned seed = seedSource();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Capped so that a slow disk keeps the test short.
  std::uniform_int_distribution<long> delayUs(0, std::min<long>(3 * perWrite + 100, 60000));

  int torn = 0;
  int reads = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        WriteString(path_, "S", "k", (i % 2 ? a : b).c_str(), "\n");
      }
    }
    // Unlocked reads while the writer runs must also see one whole version.
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng));
    do {
      std::string now = ReadFile(path_).value_or("");
      ++reads;
      if (now != withA && now != withB) ++torn;
    } while (std::chrono::steady_clock::now() < until);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string after = ReadFile(path_).value_or("");
    if (after != withA && after != withB) ++torn;
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads during writes and 40 after kills";

  // No killed writer left the lock held, and the next write clears their temporaries.
  ASSERT_TRUE(WriteString(path_, "S", "k", "done", "\n"));
  EXPECT_EQ(GetString(path_, "S", "k", ""), "done");
  std::string listing;
  DIR* d = ::opendir(dir_.c_str());
  while (dirent* e = ::readdir(d)) {
    if (std::string(e->d_name).find(".tmp-") != std::string::npos) listing += e->d_name + std::string(" ");
  }
  ::closedir(d);
  EXPECT_EQ(listing, "");
}

}  // namespace
}  // namespace vk::ini
