// Printing through a text editor: the System page's reports, and the hand-over to
// Notepad or Write that the Compare page uses as well.
#include "pages/system/print.h"

#include <algorithm>
#include <cstring>

#include "model/modules.h"
#include "pages/shared.h"
#include "pages/system/system_page.h"
#include "platform/system.h"

namespace keys = vk::model::keys;

namespace {

// What is sent to each editor: its command line, the title of its new document's
// window, the caption prefix and the command identifier of its Paste.
struct Editor {
  const char* commandLine;
  const char* untitled;
  const char* captionPrefix;
  WPARAM pasteCommand;
};

constexpr Editor kNotepad{"notepad", "Notepad - (Untitled)", "Notepad - (", IDM_NOTEPAD_PASTE};
constexpr Editor kWrite{"write", "Write - (Untitled)", "Write - (", IDM_WRITE_PASTE};

// The clipboard block is never smaller than this, so short reports are handed over in
// the block size the editors have always been given.
constexpr size_t kMinimumBlock = 4096;

}  // namespace

void PrintToEditor(CWnd* owner, const CString& text, int editor, const CString& title) {
  const Editor& target = editor == 0 ? kNotepad : kWrite;

  // The block is sized to the report, so a long report is handed over whole; the zero
  // fill supplies the terminating NUL.
  size_t length = static_cast<size_t>(text.GetLength());
  HGLOBAL block = GlobalAlloc(GHND, std::max(kMinimumBlock, length + 1));
  if (block == 0) return;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return;
  }
  std::memcpy(bytes, text.c_str(), length);
  GlobalUnlock(block);

  OpenClipboard(owner != nullptr ? owner->m_hWnd : 0);
  EmptyClipboard();
  // A block the clipboard refused is still ours to release.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();

  if (WinExec(target.commandLine, SW_SHOW) < 32) return;
  // The editor's window is looked for at once: an editor that is slow to open it is
  // left with an empty document, the report waiting on the clipboard.
  HWND_ID window = FindWindow(nullptr, target.untitled);
  CString caption = CString(target.captionPrefix) + title + ")";
  if (window == 0) return;

  SetActiveWindow(window);
  PostMessage(window, WM_COMMAND, target.pasteCommand, 0);
  SendMessage(window, WM_COMMAND, 0, 0);
  SetActiveWindow(window);
  SetWindowText(window, caption);
}

void CSystem::PrintSelected() {
  CWaitCursor wait;
  int editor = GetProfileInt(keys::kPrintTo);
  CListBox* list = SystemList();
  CString text, title;
  // The report follows the combo's selection at the moment of printing.
  if (FilterCombo()->GetCurSel() == vk::model::kOdbcFilter) {
    text = MakeOdbcReport(list);
    title = "ODBC System";
  } else {
    text = MakeModuleReport(list);
    title = "System Memory";
  }
  if (!text.IsEmpty()) PrintToEditor(this, text, editor, title);
}

CString CSystem::MakeModuleReport(CListBox* list) {
  if (list->GetSelCount() == 0) return CString();
  CWaitCursor wait;
  // The lines as the list shows them, tabs included; the list tells which are selected.
  CString report;
  int count = m_lines.Count();
  for (int i = 0; i < count; ++i) {
    if (list->GetSel(i) <= 0) continue;
    report.str() += m_lines.At(i).text;
    report += "\r\n";
  }
  return report;
}
