// Temporary files and the folders they go in: a new unique file beside a
// target or in the temporary folder, and the questions asked before one is
// put in place of another file.
#pragma once
#include <windows.h>

// The size of the file in bytes, -1 when it cannot be told.
long long FileSize(const wchar_t* path);

// The longest folder, in characters, in which a file beside its target can
// be named: the name of the new file takes room of the path's.
enum { kLongestSiblingFolder = MAX_PATH - 16 };

// Makes a new unique empty file in the folder of target, so that a finished
// copy can be renamed over target in one step and target is never left
// half-written. name receives its path (MAX_PATH characters).
bool MakeSiblingTempName(const wchar_t* target, wchar_t* name);
// True when target is a path that fits MAX_PATH characters, in a folder
// short enough for MakeSiblingTempName (kLongestSiblingFolder).
bool SiblingTempNameFits(const wchar_t* target);
// Makes a new unique empty file in the temporary folder; name receives its
// path (MAX_PATH characters). False, with no file made, when there is none.
bool MakeTempName(wchar_t* name);

// True when path lies directly in the temporary folder.
bool LiesInTemporaryFolder(const wchar_t* path);
// True when the two names lead to the same file (letter case and short
// names aside). Both must exist.
bool IsSameFile(const wchar_t* first, const wchar_t* second);
// True when the volume of target's folder has room for a file as large as
// file; also true when the free space cannot be told.
bool FolderHasRoomFor(const wchar_t* target, const wchar_t* file);
