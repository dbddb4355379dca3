// The application object, message boxes and the host's case mapping as the program
// calls them.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class CWnd;

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  virtual BOOL InitInstance() { return FALSE; }

  void SetDialogBkColor(DWORD background, DWORD text);
  void LoadStdProfileSettings(UINT maxMru = 4);

  int GetProfileInt(const char* section, const char* key, int defaultValue);
  BOOL WriteProfileInt(const char* section, const char* key, int value);
  CString GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr);
  BOOL WriteProfileString(const char* section, const char* key, const char* value);

  // Fills m_pszProfileName from the program's path: extension cut, folder dropped,
  // ".INI" appended.
  void InitProfileName();

  std::string m_pszProfileName;
  DWORD dialogBackground = 0;
  DWORD dialogText = 0;
};

CWinApp* AfxGetApp();
void AfxSetApp(CWinApp* app);

constexpr DWORD RGB(int r, int g, int b) {
  return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}

// Message boxes go to the front end; owner windows are not used.
int MessageBox(CWnd* owner, const char* text, const char* caption, UINT style);

// Case mapping of the host, in place and as a copy.
void AnsiUpper(CString& text);
void AnsiLower(CString& text);
