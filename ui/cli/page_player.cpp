/*
 * Plays a user by running preset steps when a window opens, then closes whatever they leave open,
 * while any message box, unexpected dialog or failing step is recorded as the run's failure.
 */
#include "ui/cli/page_player.h"

#include "platform/framework/input.h"
#include "platform/framework/wnd.h"

namespace vk::cli {

void PagePlayer::Fail(const std::string& reason) {
  // Later reasons are dropped, since they often follow from the first.
  if (failure_.empty()) failure_ = reason;
}

void PagePlayer::RunModal(CWnd& window) {
  std::string error;
  if (window.Kind() == vk::fw::WindowKind::Sheet) {
    auto& sheet = static_cast<CPropertySheet&>(window);
    if (sheetSteps && !sheetSteps(error)) Fail(error);
    // Closed as the user closes it, so the pages end the way they always do.
    if (!sheet.Ended()) vk::fw::SysCommand(SC_CLOSE, error);
    if (!sheet.Ended()) sheet.EndSheet(IDCANCEL);
    return;
  }
  auto& dialog = static_cast<CDialog&>(window);
  if (!dialogSteps) {
    Fail("unexpected dialog \"" + std::string(dialog.GetWindowText()) + "\"");
  } else if (!dialogSteps(dialog, error)) {
    Fail(error);
  }
  if (!dialog.Ended()) dialog.EndDialog(IDCANCEL);
}

int PagePlayer::MessageBox(const std::string& text, const std::string&, UINT style) {
  Fail(text);
  // A box with Yes, No and Cancel also gets IDOK.
  return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

}  // namespace vk::cli
