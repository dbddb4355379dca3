// What the Task and Config pages ask of the loaded modules: the file name a configuration
// item stands for, the path of a loaded file, and its file detail. Nothing is cached: every
// call looks the modules up in the walk of the moment (the host's index of it) and reads
// the file again.
#pragma once

#include "platform/framework/wnd.h"

// A configuration item as a file name in capitals: an item with a "." is its own file
// name; one without names a loaded module, whose file name it becomes (the item itself
// when no module has that name).
CString ModuleFileName(const CString& item);

// The path of the loaded module whose file is `fileName`: among the modules named by the
// text before its first ".", the one whose file is that name, else the first; empty when
// there is none.
CString ModulePathOf(const CString& fileName);

// The file detail of [Options] Display for the loaded file `fileName`.
CString FileDetailsOf(const CString& fileName);
// The same for a details kind the caller has read (once for a whole command).
CString FileDetailsOf(const CString& fileName, int kind);
// Both for a configuration item: its file name (ModuleFileName) into `fileName`, and that
// file's detail of `kind` as the answer. Where the file name's base is the item itself (a
// file without ".") the modules of that name are looked up once for both.
CString ItemFileDetails(const CString& item, int kind, CString& fileName);

// True for a details kind after the six that this host answers.
bool HostAnswersDetail(int kind);

// A version detail of the file at `path`, "No Info." when it has none or it cannot be read.
CString VersionTextOf(int kind, const CString& path);

// The file types the host adds after a filter box's own items (`own` of them): appended
// to the box, and the filter number of a selection (its index for the box's own items)
// and the item of a stored number. A box without host items maps each to itself.
void AddHostFilterItems(CComboBox* box);
int FilterOfSelection(int selection, int own);
int ItemOfFilter(int filter, int own);
