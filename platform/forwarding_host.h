// A host that hands every call to another host: the base of hosts that change a few
// services and keep the rest as they are.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"

namespace vk {

// The wrapped host is a separate object: when it calls one of its own services, it reaches its own
// version, not an override made in a class derived from this one. A derived class that changes one
// service must therefore also override any other service that should show the change.
class ForwardingHost : public SystemServices {
 public:
  // Only a reference is kept, so `inner` must outlive this object.
  explicit ForwardingHost(SystemServices& inner) : inner_(inner) {}

  // First and Next form one walk over the caller's entry, so an override that filters or adds
  // tasks has to handle both. The same holds for the module pair below.
  bool TaskFirst(TASKENTRY& e) override { return inner_.TaskFirst(e); }
  bool TaskNext(TASKENTRY& e) override { return inner_.TaskNext(e); }
  BOOL TerminateApp(HTASK t, UINT flags) override { return inner_.TerminateApp(t, flags); }
  std::optional<TaskDescription> DescribeTask(HTASK t) override { return inner_.DescribeTask(t); }
  bool ModuleFirst(MODULEENTRY& e) override { return inner_.ModuleFirst(e); }
  bool ModuleNext(MODULEENTRY& e) override { return inner_.ModuleNext(e); }
  // Callers read 0 as "not loaded": the Task page leaves such an item out of its list.
  HMODULE GetModuleHandle(const std::string& name) override { return inner_.GetModuleHandle(name); }
  std::vector<MODULEENTRY> ModulesNamed(const std::string& upperName) override { return inner_.ModulesNamed(upperName); }
  // The Task page calls this in a loop until it answers 0, so an override must reach 0 at some
  // point or Clear Item never returns.
  int FreeModule(HMODULE m) override { return inner_.FreeModule(m); }
  // The answer is in bytes; the System page shifts it right by 10 to show kilobytes, so 1048576
  // becomes 1024.
  uint64_t GetFreeSpace(UINT flags) override { return inner_.GetFreeSpace(flags); }
  int GetNumTasks() override { return inner_.GetNumTasks(); }
  // The Task page's Shell action takes a result below 32 as an error code and shows it.
  UINT WinExec(const std::string& cmdline, int show) override { return inner_.WinExec(cmdline, show); }
  BOOL ExitWindows(DWORD code, UINT reserved) override { return inner_.ExitWindows(code, reserved); }
  // The size given here is what a caller allocates before GetFileVersionInfo fills the buffer, so
  // both must speak of the same resource.
  DWORD GetFileVersionInfoSize(const std::string& path) override { return inner_.GetFileVersionInfoSize(path); }
  BOOL GetFileVersionInfo(const std::string& path, DWORD size, void* data) override {
    return inner_.GetFileVersionInfo(path, size, data);
  }
  // Handles come from the wrapped host and mean something only to it. Replacing the allocation
  // alone would pass foreign handles to its lock, size, free and clipboard calls.
  HGLOBAL GlobalAlloc(UINT flags, size_t bytes) override { return inner_.GlobalAlloc(flags, bytes); }
  void* GlobalLock(HGLOBAL m) override { return inner_.GlobalLock(m); }
  BOOL GlobalUnlock(HGLOBAL m) override { return inner_.GlobalUnlock(m); }
  HGLOBAL GlobalFree(HGLOBAL m) override { return inner_.GlobalFree(m); }
  size_t GlobalSize(HGLOBAL m) override { return inner_.GlobalSize(m); }
  // The handle opened here goes back to the same host for the file time and the close, so these
  // three are best overridden together.
  int DosOpen(const std::string& path) override { return inner_.DosOpen(path); }
  bool DosGetFileTime(int h, WORD& date, WORD& time) override { return inner_.DosGetFileTime(h, date, time); }
  void DosClose(int h) override { inner_.DosClose(h); }
  BOOL OpenClipboard(HWND_ID owner) override { return inner_.OpenClipboard(owner); }
  BOOL EmptyClipboard() override { return inner_.EmptyClipboard(); }
  BOOL SetClipboardData(UINT format, HGLOBAL m) override { return inner_.SetClipboardData(format, m); }
  BOOL CloseClipboard() override { return inner_.CloseClipboard(); }
  HWND_ID FindWindow(const char* cls, const std::string& title) override { return inner_.FindWindow(cls, title); }
  HWND_ID SetActiveWindow(HWND_ID w) override { return inner_.SetActiveWindow(w); }
  BOOL PostMessage(HWND_ID w, UINT m, WPARAM wp, LPARAM lp) override { return inner_.PostMessage(w, m, wp, lp); }
  LRESULT SendMessage(HWND_ID w, UINT m, WPARAM wp, LPARAM lp) override { return inner_.SendMessage(w, m, wp, lp); }
  BOOL SetWindowText(HWND_ID w, const std::string& text) override { return inner_.SetWindowText(w, text); }
  std::vector<int> ExtraDetailKinds() const override { return inner_.ExtraDetailKinds(); }
  std::optional<std::string> ExtraFileDetail(int kind, const std::string& path) override {
    return inner_.ExtraFileDetail(kind, path);
  }
  std::vector<int> ExtraFilterKinds() const override { return inner_.ExtraFilterKinds(); }
  std::optional<ModuleFacts> DescribeModule(HMODULE m) override { return inner_.DescribeModule(m); }
  std::optional<std::vector<ModuleHolder>> ModuleHolders(HMODULE m) override { return inner_.ModuleHolders(m); }
  // Changes the caller's string in place; the global AnsiUpper passes a CString's own buffer
  // through here.
  void AnsiUpper(std::string& text) override { inner_.AnsiUpper(text); }
  void AnsiLower(std::string& text) override { inner_.AnsiLower(text); }
  bool FileNamesKeepCase() const override { return inner_.FileNamesKeepCase(); }
  bool GetCurrentDirectory(std::string& path) override { return inner_.GetCurrentDirectory(path); }
  // Must match the paths ProgramPath returns: InitProfileName cuts the folder at this character,
  // and with the wrong one the folder would stay in the profile name.
  char DirectorySeparator() const override { return inner_.DirectorySeparator(); }
  std::string ProgramPath() const override { return inner_.ProgramPath(); }
  std::string ResolveProfilePath(const std::string& name, bool forWrite) override {
    return inner_.ResolveProfilePath(name, forWrite);
  }
  std::string NewLine() const override { return inner_.NewLine(); }
  // The caller shares ownership of the document, and may only read it.
  std::shared_ptr<const ini::Document> ComposedProfile(const std::string& name) override {
    return inner_.ComposedProfile(name);
  }
  int MaxFileName() const override { return inner_.MaxFileName(); }
  void ScreenSize(int& width, int& height) const override { inner_.ScreenSize(width, height); }
  // An override of either half should still pass the call on, so that the wrapped host sees each
  // begin with its end.
  void BeginAction() override { inner_.BeginAction(); }
  void EndAction() override { inner_.EndAction(); }

 protected:
  // Lets an override reach the original service. It is const yet gives a modifiable host, so const
  // overrides can use it too.
  SystemServices& Inner() const { return inner_; }

 private:
  // A reference cannot be rebound, so the wrapped host stays the same for this object's lifetime.
  SystemServices& inner_;
};

}  // namespace vk
