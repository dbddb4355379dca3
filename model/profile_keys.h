// The sections and keys of the application profile, and the values a missing key gives.
#pragma once

namespace vk::model {

// An integer key: its section, its name and the value a missing key gives.
struct IntKey {
  const char* section;
  const char* name;
  int fallback;
};

namespace keys {

constexpr const char* kOptions = "Options";
constexpr const char* kTask = "Task";
constexpr const char* kMaster = "Master";
constexpr const char* kSlave = "Slave";
constexpr const char* kCompared = "Compared";
constexpr const char* kSystem = "System";
constexpr const char* kWindow = "Window";

// The value that holds a list ([Task], [Master] and [Slave]).
constexpr const char* kList = "List";

constexpr IntKey kConfirm{kOptions, "Confirm", 1};
constexpr IntKey kDetails{kOptions, "Details", 0};
constexpr IntKey kCompare{kOptions, "Compare", 1};
constexpr IntKey kDisplay{kOptions, "Display", 0};
constexpr IntKey kSaveAs{kOptions, "SaveAs", 0};
constexpr IntKey kPrintTo{kOptions, "PrintTo", 0};
constexpr IntKey kCompareFilter{kOptions, "Compare Filter", 0};
// The System page's filter.
constexpr IntKey kSystemFilter{kSystem, "System", 0};
// The sheet's position; kNoPosition for both (no position stored) centres it.
constexpr int kNoPosition = -1;
constexpr IntKey kWindowLeft{kWindow, "Left", kNoPosition};
constexpr IntKey kWindowTop{kWindow, "Top", kNoPosition};

// The remembered location of a list kind's Load and Save, in the kind's section.
constexpr const char* kLoadFile = "Load File";
constexpr const char* kLoadSection = "Load Section";
constexpr const char* kLoadEntry = "Load Entry";
constexpr const char* kSaveFile = "Save File";
constexpr const char* kSaveSection = "Save Section";
constexpr const char* kSaveEntry = "Save Entry";

}  // namespace keys
}  // namespace vk::model
