// File details: the texts the Task page, the Config page's snapshots and the Compare page
// show for a file, from its packed DOS stamp or its version resource's fixed block.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_details.h"
#include "platform/records.h"
#include "platform/types.h"

namespace vk::model {

// The kinds of detail, as [Options] Display stores them.
enum DetailKind : int {
  kDetailDate = 0,
  kDetailTime = 1,
  kDetailSignature = 2,
  kDetailStructure = 3,
  kDetailFileVersion = 4,
  kDetailProductVersion = 5,
};

// Kinds some live hosts add after the six (only where the host answers them): their
// numbers are in platform/host_details.h.
using vk::kDetailBuildId;
using vk::kDetailPackage;
using vk::kDetailPackageVersion;

// The Options item and the command-line name of a host's kind; null for another number.
const char* HostDetailItem(int kind);
const char* HostDetailName(int kind);

// True for the kinds read from the version resource (2 and above).
constexpr bool IsVersionDetail(int kind) { return kind >= kDetailSignature; }

// "MM/DD/YY" from a packed date: month, day and years since 1900 (so 2000 reads 100).
std::string FormatDosDate(WORD date);
// "HH:MM:SS" from a packed time (seconds in steps of two).
std::string FormatDosTime(WORD time);
// The stamp detail of `kind`: the date for 0, the time and a tab for 1, empty otherwise.
std::string FormatStampDetail(int kind, WORD date, WORD time);

// The version detail of `kind`: the signature or the structure version in hex (2, 3),
// the file or product version as four numbers and a tab (4, 5), empty otherwise.
std::string FormatVersionInfo(int kind, const VS_FIXEDFILEINFO& info);

// True when the version block read into `block` is no longer than the `size` bytes that
// were read: the version routines walk a block by the length its first word states, so a
// malformed file whose block claims more would send them past the end of the memory.
bool VersionBlockFits(const void* block, size_t size);

}  // namespace vk::model
