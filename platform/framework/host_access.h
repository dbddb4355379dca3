// What the window model asks of the machine it runs on, and where its profile functions
// read and write. The window model knows neither the system services nor the profile
// engine: whoever runs it (the run session of platform/session) connects these two to
// them. Unset, every call throws std::logic_error, as a call on a missing host does.
#pragma once

#include <optional>
#include <string>

namespace vk::fw {

class MachineAccess {
 public:
  virtual ~MachineAccess() = default;
  // Path of the program's own file (the application profile is named after it).
  virtual std::string ProgramPath() const = 0;
  virtual char DirectorySeparator() const = 0;
  // Screen size in pixels, for centring.
  virtual void ScreenSize(int& width, int& height) const = 0;
  // One user action begins and ends (UserAction).
  virtual void BeginAction() = 0;
  virtual void EndAction() = 0;
  // The machine's case mapping, in place.
  virtual void AnsiUpper(std::string& text) = 0;
  virtual void AnsiLower(std::string& text) = 0;
};

// The private-profile functions' store, on the program's file names (bare, relative or
// absolute). Reads have the profile engine's meaning of a null section or key (listings).
class ProfileAccess {
 public:
  virtual ~ProfileAccess() = default;
  virtual std::string GetString(const char* section, const char* key, const char* defaultValue,
                                const char* fileName) = 0;
  virtual int GetInt(const char* section, const char* key, int defaultValue, const char* fileName) = 0;
  // False when nothing was written; `error` then says which file and why ("FILE: REASON").
  virtual bool WriteString(const char* section, const char* key, const char* value, const char* fileName,
                           std::string& error) = 0;
  // A whole profile file exactly as stored; nothing when there is no such file.
  virtual std::optional<std::string> ReadFile(const char* fileName) = 0;
  // Replaces the whole file that `fileName` names for writing with `text`.
  virtual bool WriteFile(const char* fileName, const std::string& text) = 0;
};

// The access in use, and setting it (each setter answers the one it replaces).
MachineAccess& Machine();
MachineAccess* SetMachineAccess(MachineAccess* machine);
ProfileAccess& Profiles();
ProfileAccess* SetProfileAccess(ProfileAccess* profiles);

}  // namespace vk::fw
