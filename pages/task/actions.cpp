// The Task page's actions: Clear Item, Shell, Reboot and Restart.
#include "pages/shared.h"
#include "pages/task/display.h"
#include "platform/quote.h"
#include "platform/system.h"

namespace keys = vk::model::keys;

namespace {

bool Confirmed(int16_t confirm, const CString& question) {
  return confirm != 1 || MessageBox(nullptr, question, kMessageCaption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// The widest line a message box shows whole on an 80-column terminal.
constexpr size_t kProcessLineWidth = 72;

// "Process 4711 (ann): /usr/bin/python3 tool.py", cut to fit with "...". A module name
// can stand for many processes on a modern machine (every python3 for PYTHON3.11), so
// the question names the one it is about. The command line comes from outside: its
// control bytes and broken UTF-8 are shown escaped.
CString ProcessLine(const vk::TaskDescription& task) {
  std::string line = "Process " + std::to_string(task.id);
  if (!task.owner.empty()) line += " (" + vk::Printable(task.owner) + ")";
  if (!task.commandLine.empty()) line += ": " + vk::Printable(task.commandLine);
  // Columns are characters: UTF-8 continuation bytes take none.
  size_t columns = 0, cut = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (columns == kProcessLineWidth - 3) cut = i;
    if (++columns > kProcessLineWidth) {
      line = line.substr(0, cut) + "...";
      break;
    }
  }
  return CString(line);
}

}  // namespace

CString CDisplay::GetEntryName(const CString& entry) {
  int tab = entry.ReverseFind('\t');
  return tab >= 0 ? entry.Mid(tab + 1) : entry;
}

BOOL CDisplay::CheckEntryModule(const CString& entry) {
  CString name = GetEntryName(entry);
  if (name == "VORKANE.EXE" || name == "VORKANE") {
    MessageBox(nullptr, "Sorry - Vorkane cannot delete itself.", kMessageCaption, MB_ICONERROR);
    return FALSE;
  }
  HMODULE module = GetModuleHandle(name);
  if (module == 0) return FALSE;
  m_hModule = module;
  return TRUE;
}

void CDisplay::OnClearItem() {
  g_bRefreshSystemPage = 1;
  CListBox* list = TaskList();
  int selected = list->GetCurSel();
  if (selected != LB_ERR) {
    CString text = selected < m_entries.Count() ? CString(m_entries.At(selected)) : CString();
    AnsiUpper(text);
    if (CheckEntryModule(text)) {
      CString name = GetEntryName(text);
      int dot = name.Find('.');
      CString base = dot >= 0 ? name.Left(dot) : name;
      bool belongs = false;
      TASKENTRY te;
      te.dwSize = 40;
      for (bool more = TaskFirst(&te); more; more = TaskNext(&te)) {
        if (te.szModule != base.str()) continue;
        belongs = true;
        CString question;
        question.Format("Terminate the %s Application.", name.c_str());
        if (m_nConfirm == 1) {
          if (auto task = vk::System().DescribeTask(te.hTask)) question += "\n" + ProcessLine(*task);
        }
        if (Confirmed(m_nConfirm, question)) TerminateApp(te.hTask, 1);
      }
      if (!belongs) {
        CString question;
        question.Format("Terminate the %s Module.", name.c_str());
        if (Confirmed(m_nConfirm, question))
          while (FreeModule(m_hModule) != 0) {
          }
      }
    }
  }
  if (GetProfileInt(keys::kDetails) != 0)
    FillDetailedTaskList();
  else
    FillTaskList();
}

void CDisplay::OnShell() {
  if (!Confirmed(m_nConfirm, "Shell from Windows to the DOS Prompt.")) return;
  UINT result = WinExec("command.com", SW_SHOW);
  if (result < 32) {
    CString text;
    text.Format("Shell failed; error code = %d", static_cast<int>(result));
    MessageBox(nullptr, text, kMessageCaption, MB_ICONERROR);
  }
}

void CDisplay::OnReboot() {
  CWaitCursor wait;
  UpdateWindow();
  if (Confirmed(m_nConfirm, "ReBoot the Computer System.")) ExitWindows(EW_REBOOTSYSTEM, 0);
}

void CDisplay::OnRestart() {
  CWaitCursor wait;
  UpdateWindow();
  if (Confirmed(m_nConfirm, "ReStart the Windows Operating System.")) ExitWindows(EW_RESTARTWINDOWS, 0);
}
