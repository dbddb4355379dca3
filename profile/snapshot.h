// Snapshot values in lists, and the location prompt that asks where such a value is
// loaded from or saved to. The forms of the values and their entries are model rules.
#pragma once

#include <string>

#include "model/list_records.h"
#include "platform/framework/wnd.h"

// How SplitSnapshot adds the entries: as stored, or with their commas turned into the
// tabs of the display form.
enum class SnapshotMode { Plain, Display };

// Loading or saving: each has its own prompt caption and its own remembered location.
enum class SnapshotDirection { Load, Save };

// A profile file name (a path or a bare name), a section and a key.
struct SnapshotLocation {
  CString fileName;
  CString section;
  CString entry;
};

// What the prompt gave: a location, a cancel, or the end of the whole command because
// no file name could be proposed (the current directory is unknown).
enum class LocationResult { Ok, Cancelled, Ended };

// Empties `list` and adds every entry of `value` that a ";" ends; empty entries and text
// after the last ";" are dropped. In display mode each entry goes in its display form
// (model/snapshot_entries.h). When the list refuses an entry the user is told and the
// split stops, keeping what was added; the result is then FALSE. With `kept`, the entries
// the list takes (in the form it shows them) are kept there as well, in its order, and
// `kept` is emptied with the list.
BOOL SplitSnapshot(const CString& value, CListBox* list, SnapshotMode mode, vk::model::ListTexts* kept = nullptr);

// The section of the remembered keys of a list kind (0 Compared, 1 Master, anything
// else Slave) and the prompt's caption for that kind and direction.
const char* SnapshotSection(int kind);
CString SnapshotCaption(int kind, SnapshotDirection direction);

// Runs the location prompt for a list kind, proposing the location remembered for that
// kind and direction (the current directory when no file is remembered).
LocationResult AskSnapshotLocation(int kind, SnapshotDirection direction, SnapshotLocation& location);

// The Load of a snapshot: the prompt, then the location is remembered, then the value at
// it is read whole (empty when the file, section or key is missing).
LocationResult LoadSnapshot(int kind, CString& value);

// The Save of a snapshot: the prompt, the value is written at the location, then the
// location is remembered.
LocationResult SaveSnapshot(int kind, const CString& value);
