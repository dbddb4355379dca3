// What the benchmarks that run the pages share: a private profile folder and a front end
// that runs the measurements while the sheet is open.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/display_sheet.h"
#include "platform/framework/frontend.h"

namespace bench {

// A private profile folder for the run, as $XDG_CONFIG_HOME; removed at the end.
class TempConfigHome {
 public:
  TempConfigHome() {
    char pattern[] = "/tmp/vk-pages-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
      std::perror("mkdtemp");
      std::exit(2);
    }
    path_ = pattern;
    std::filesystem::create_directories(path_ + "/vorkane");
  }
  ~TempConfigHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string Profile() const { return path_ + "/vorkane/vorkane.ini"; }
  void WriteProfile(const std::string& text) const { std::ofstream(Profile(), std::ios::binary) << text; }
  std::string ReadProfile() const {
    std::ifstream in(Profile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// The front end: while the sheet is open it runs the benchmark's phases, then ends the
// sheet. Message boxes are counted (none is expected) and answered OK; a dialog ends at
// once.
class BenchFrontEnd : public vk::fw::FrontEnd {
 public:
  std::function<void(CDisplaySheet&)> whileOpen;
  std::vector<std::string> boxes;

  void RunModal(CWnd& window) override {
    if (window.Kind() == vk::fw::WindowKind::Sheet) {
      if (whileOpen) whileOpen(static_cast<CDisplaySheet&>(window));
      static_cast<CPropertySheet&>(window).EndSheet(IDCANCEL);
    } else if (window.Kind() == vk::fw::WindowKind::Dialog) {
      static_cast<CDialog&>(window).EndDialog(IDCANCEL);
    }
  }
  int MessageBox(const std::string& text, const std::string&, UINT) override {
    boxes.push_back(text);
    return IDOK;
  }
};

}  // namespace bench
