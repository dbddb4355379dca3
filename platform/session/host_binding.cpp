/*
 * Adapts the window model's two access interfaces to the current host. Neither adapter holds
 * state: each call asks System() afresh, so a host set later is used without rebinding, and a call
 * made with no host set throws. Reading a profile value tries the document composed for the name
 * first, then the file at the resolved path. The constructor installs both adapters and keeps the
 * pointers they displace for the destructor to put back, so nested bindings must end in reverse
 * order.
 */
#include "platform/session/host_binding.h"

#include <memory>

#include "platform/framework/host_access.h"
#include "platform/ini/engine.h"
#include "platform/system.h"

namespace vk::fw {
namespace {

class SeamMachine : public MachineAccess {
 public:
  std::string ProgramPath() const override { return System().ProgramPath(); }
  char DirectorySeparator() const override { return System().DirectorySeparator(); }
  void ScreenSize(int& width, int& height) const override { System().ScreenSize(width, height); }
  void BeginAction() override { System().BeginAction(); }
  void EndAction() override { System().EndAction(); }
  void AnsiUpper(std::string& text) override { System().AnsiUpper(text); }
  void AnsiLower(std::string& text) override { System().AnsiLower(text); }
};

// A null name becomes an empty one, since a std::string cannot be built from a null pointer.
std::string NameOf(const char* fileName) { return fileName ? fileName : ""; }

class EngineProfiles : public ProfileAccess {
 public:
  std::string GetString(const char* section, const char* key, const char* defaultValue,
                        const char* fileName) override {
    // `doc` shares ownership until the return, so the document outlives the lookup.
    if (auto doc = Composed(fileName)) return ini::GetString(*doc, section, key, defaultValue);
    return ini::GetString(System().ResolveProfilePath(NameOf(fileName), false), section, key, defaultValue);
  }

  int GetInt(const char* section, const char* key, int defaultValue, const char* fileName) override {
    if (auto doc = Composed(fileName)) return ini::GetInt(*doc, section, key, defaultValue);
    return ini::GetInt(System().ResolveProfilePath(NameOf(fileName), false), section, key, defaultValue);
  }

  bool WriteString(const char* section, const char* key, const char* value, const char* fileName,
                   std::string& error) override {
    // Refused before the path is resolved for writing, which may create the profile folder.
    if (System().ComposedProfile(NameOf(fileName))) {
      error = NameOf(fileName) + ": read only";
      return false;
    }
    std::string path = System().ResolveProfilePath(NameOf(fileName), true);
    std::string reason;
    if (ini::WriteString(path, section, key, value, System().NewLine(), &reason)) return true;
    // With no reason given, the path /p/a.ini yields "/p/a.ini: cannot be written".
    error = path + ": " + (reason.empty() ? "cannot be written" : reason);
    return false;
  }

  std::optional<std::string> ReadFile(const char* fileName) override {
    return ini::ReadFile(System().ResolveProfilePath(NameOf(fileName), false));
  }

  bool WriteFile(const char* fileName, const std::string& text) override {
    return ini::OverwriteFile(System().ResolveProfilePath(NameOf(fileName), true), text);
  }

 private:
  // The document the host composes in place of a file (parsed by the host, the same one
  // throughout an action), or null for a plain file.
  std::shared_ptr<const ini::Document> Composed(const char* fileName) {
    return System().ComposedProfile(NameOf(fileName));
  }
};

}  // namespace

HostBinding::HostBinding()
    : machine_(std::make_unique<SeamMachine>()), profiles_(std::make_unique<EngineProfiles>()) {
  previousMachine_ = SetMachineAccess(machine_.get());
  previousProfiles_ = SetProfileAccess(profiles_.get());
}

HostBinding::~HostBinding() {
  // This body runs before the members are destroyed, so the globals let go of the adapters before
  // those are deleted.
  SetMachineAccess(previousMachine_);
  SetProfileAccess(previousProfiles_);
}

}  // namespace vk::fw
