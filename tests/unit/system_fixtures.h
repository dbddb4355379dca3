// Test fixtures for the System pages: a simulated machine set as the host (optionally
// behind a recorder that also sees the memory calls), the program's resources, an
// application object, and a front end that runs a test's checks while a sheet is open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "hosts/sim/sim_machine.h"
#include "pages/shared.h"
#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"
#include "platform/call_log.h"
#include "platform/forwarding_host.h"
#include "platform/system.h"

namespace vk::systest {

// Forwards every call to a simulated machine and records the memory calls, which the
// machine itself does not log, in one sequence with the machine's own log lines. It can
// also play a host with another directory separator, a lock that fails or a clipboard
// that refuses the block.
class RecordingHost : public ForwardingHost, public CallLog {
 public:
  explicit RecordingHost(sim::SimMachine& machine) : ForwardingHost(machine), m_(machine) {}

  char separator = '\\';
  bool keepCase = false;
  bool failLock = false;
  bool refuseClipboardData = false;
  std::vector<std::string> calls;

  // The calls since the last Take, memory calls and the machine's log merged in order.
  std::vector<std::string> Take() {
    Flush();
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  bool FileNamesKeepCase() const override { return keepCase; }
  HGLOBAL GlobalAlloc(UINT flags, size_t bytes) override {
    HGLOBAL h = m_.GlobalAlloc(flags, bytes);
    Note("GlobalAlloc 0x" + Hex(flags) + " " + std::to_string(bytes) + " -> " + std::to_string(h));
    return h;
  }
  void* GlobalLock(HGLOBAL h) override {
    Note("GlobalLock " + std::to_string(h));
    return failLock ? nullptr : m_.GlobalLock(h);
  }
  BOOL GlobalUnlock(HGLOBAL h) override {
    Note("GlobalUnlock " + std::to_string(h));
    return m_.GlobalUnlock(h);
  }
  HGLOBAL GlobalFree(HGLOBAL h) override {
    Note("GlobalFree " + std::to_string(h));
    return m_.GlobalFree(h);
  }
  BOOL SetClipboardData(UINT f, HGLOBAL h) override {
    // What the block holds when it is handed over: its size and the bytes up to the NUL.
    Note("block size " + std::to_string(m_.GlobalSize(h)));
    if (refuseClipboardData) {
      Note("SetClipboardData refused");
      return FALSE;
    }
    return m_.SetClipboardData(f, h);
  }
  char DirectorySeparator() const override { return separator; }
  std::vector<std::string> TakeLog() override { return Take(); }

 private:
  static std::string Hex(UINT v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
  }
  void Flush() {
    for (auto& line : m_.TakeLog()) calls.push_back(std::move(line));
  }
  void Note(std::string line) {
    Flush();
    calls.push_back(std::move(line));
  }
  sim::SimMachine& m_;
};

// Runs a test's checks while a modal window is open, then ends it; message boxes are
// recorded and answered OK.
class CheckingFrontEnd : public fw::FrontEnd {
 public:
  std::function<void()> whileOpen;
  std::vector<std::string> boxes;

  void RunModal(CWnd& window) override {
    if (whileOpen) whileOpen();
    if (window.Kind() == fw::WindowKind::Sheet) static_cast<CPropertySheet&>(window).EndSheet(IDOK);
  }
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
    boxes.push_back(text);
    return IDOK;
  }
};

// A simulated machine from text as the host, the resources, the application profile
// and the checking front end, in one run session; `host` is the recorder in front of
// the machine.
class PageTest : public ::testing::Test {
 protected:
  void LoadMachine(const std::string& scenario) {
    std::string error;
    machine = sim::SimMachine::FromText(scenario, error);
    ASSERT_TRUE(machine) << error;
    host = std::make_unique<RecordingHost>(*machine);
    session.SetHost(*host);
    session.SetFrontEnd(frontEnd);
    app = &session.StartApp();
  }

  // Runs `checks` while `page`, alone in a sheet, has its window and has been shown.
  void WithPageOpen(CPropertyPage& page, const std::function<void()>& checks) {
    CPropertySheet sheet(0xE000);
    sheet.AddPage(&page);
    frontEnd.whileOpen = checks;
    sheet.DoModal();
    frontEnd.whileOpen = nullptr;
  }

  // Writes a file of the machine's Windows directory (where odbc.ini lives).
  void WriteWindowsFile(const std::string& name, const std::string& text) {
    std::string path = machine->ResolveProfilePath(name, true);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  VorkaneSession session;
  std::unique_ptr<sim::SimMachine> machine;
  std::unique_ptr<RecordingHost> host;
  CheckingFrontEnd frontEnd;
  CWinApp* app = nullptr;
};

}  // namespace vk::systest
