// The numbers of the file details and file types some live hosts add after the classic
// ones. They are fixed for every host and never reused: a profile or snapshot carried to
// another host keeps its meaning there, or (on a host without the kind) reads as a number
// the program does not know, which gives "No Info." and leaves the Options list without
// a selection, never another detail. They stand apart from the classic numbers and from
// those just after them, which the classic lists may grow into.
#pragma once

namespace vk {

enum HostDetailKind : int {
  kDetailPackageVersion = 100,  // the owning package's version
  kDetailPackage = 101,         // the owning package, name:arch
  kDetailBuildId = 102,         // the ELF build id, hex
};

enum HostFilterKind : int {
  kFilterSharedObjects = 100,  // *.so, with versioned names such as libz.so.1.2.13
};

}  // namespace vk
