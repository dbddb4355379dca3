// The application object and the profile functions on the program's file names.
#include "platform/framework/frontend.h"
#include "platform/framework/host_access.h"
#include "platform/framework/wnd.h"
#include "platform/notice.h"

namespace {
CWinApp* theApp = nullptr;
}  // namespace

CWinApp* AfxGetApp() { return theApp; }
void AfxSetApp(CWinApp* app) { theApp = app; }

CWinApp::CWinApp(const char*) { theApp = this; }
CWinApp::~CWinApp() {
  if (theApp == this) theApp = nullptr;
}

void CWinApp::SetDialogBkColor(DWORD background, DWORD text) {
  dialogBackground = background;
  dialogText = text;
}

void CWinApp::InitProfileName() {
  std::string path = vk::fw::Machine().ProgramPath();
  char sep = vk::fw::Machine().DirectorySeparator();
  auto slash = path.find_last_of(sep);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  m_pszProfileName = name + ".INI";
}

void CWinApp::LoadStdProfileSettings(UINT maxMru) {
  // The framework's own keys: read, kept nowhere, never written.
  for (UINT i = 1; i <= maxMru; ++i) {
    std::string key = "File" + std::to_string(i);
    GetProfileString("Recent File List", key.c_str(), "");
  }
  GetProfileInt("Settings", "PreviewPages", 0);
}


int CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) {
  UINT v = GetPrivateProfileInt(section, key, defaultValue, m_pszProfileName.c_str());
  // The application profile's integers are 16-bit signed values.
  return static_cast<int16_t>(v & 0xFFFF);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value) {
  std::string text = FormatString("%d", static_cast<int>(static_cast<int16_t>(value)));
  return WritePrivateProfileString(section, key, text.c_str(), m_pszProfileName.c_str());
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* defaultValue) {
  // Values come back whole: a long configuration list must survive a read and a save.
  return GetPrivateProfileString(section, key, defaultValue, m_pszProfileName.c_str());
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, m_pszProfileName.c_str());
}

int MessageBox(CWnd*, const char* text, const char* caption, UINT style) {
  return vk::fw::CurrentFrontEnd().MessageBox(text ? text : "", caption ? caption : "", style);
}

CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const char* fileName) {
  return CString(vk::fw::Profiles().GetString(section, key, defaultValue, fileName));
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  return static_cast<UINT>(vk::fw::Profiles().GetInt(section, key, defaultValue, fileName));
}

// Every write path of the program ends here, so a failed write is told here: the file is
// left as it was, and the front end says which file and why ("FILE: REASON").
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  std::string error;
  if (vk::fw::Profiles().WriteString(section, key, value, fileName, error)) return TRUE;
  vk::Notify(vk::NoticeKind::kWriteFailed, std::move(error));
  return FALSE;
}

std::optional<std::string> vk::fw::ReadProfileFile(const char* fileName) { return Profiles().ReadFile(fileName); }

bool vk::fw::WriteProfileFile(const char* fileName, const std::string& text) {
  return Profiles().WriteFile(fileName, text);
}

void AnsiUpper(CString& text) { vk::fw::Machine().AnsiUpper(text.str()); }
void AnsiLower(CString& text) { vk::fw::Machine().AnsiLower(text.str()); }
