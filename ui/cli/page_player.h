// A front end that plays the user through fixed steps: the sheet's steps run once it is
// open, a dialog's steps once that dialog is. Every message box is kept; none of them is
// answered Yes, so a question never leads to an action.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/frontend.h"

class CDialog;

namespace vk::cli {

class PagePlayer : public vk::fw::FrontEnd {
 public:
  // Each returns false with a reason to stop the run; the sheet is closed then.
  std::function<bool(std::string& error)> sheetSteps;
  std::function<bool(CDialog& dialog, std::string& error)> dialogSteps;

  void RunModal(CWnd& window) override;
  int MessageBox(const std::string& text, const std::string& caption, UINT style) override;

  // The first reason a step gave, or the first message box; empty when all went well.
  const std::string& Failure() const { return failure_; }

 private:
  void Fail(const std::string& reason);
  std::string failure_;
};

}  // namespace vk::cli
