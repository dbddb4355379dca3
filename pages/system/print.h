// Printing through a text editor: the report goes on the clipboard, the editor is
// started, the report is pasted into its new document and its caption names the report.
#pragma once

#include "platform/framework/wnd.h"

// `owner` owns the clipboard; `editor` 0 is Notepad, any other value Write.
void PrintToEditor(CWnd* owner, const CString& text, int editor, const CString& title);
