// A front end for tests that play the user inside an open sheet: it runs the test's
// steps while the sheet is modal, then closes it. Message boxes are recorded; questions
// are answered Yes, every other box OK.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/frontend.h"
#include "platform/framework/wnd.h"

namespace vk::unit {

class StepsFrontEnd : public vk::fw::FrontEnd {
 public:
  std::function<void()> steps;
  std::vector<std::string> boxes;

  void RunModal(CWnd& window) override {
    if (steps) steps();
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&window)) sheet->EndSheet(IDCANCEL);
  }
  int MessageBox(const std::string& text, const std::string&, UINT style) override {
    boxes.push_back(text);
    return (style & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
  }
};

}  // namespace vk::unit
