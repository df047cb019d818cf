// Temporary files and the folders they go in: a new unique file beside a
// target or in the temporary folder, and the questions asked before one is
// put in place of another file.
#pragma once
#include <windows.h>

// The size of the file in bytes, -1 when it cannot be told.
long long FileSize(const char* path);

// Makes a new unique empty file in the folder of target, so that a finished
// copy can be renamed over target in one step and target is never left
// half-written. name receives its path (MAX_PATH bytes).
bool MakeSiblingTempName(const char* target, char* name);
// Makes a new unique empty file in the temporary folder; name receives its
// path (MAX_PATH bytes). False, with no file made, when there is none.
bool MakeTempName(char* name);

// True when path lies directly in the temporary folder.
bool LiesInTemporaryFolder(const char* path);
// True when the two names lead to the same file (letter case and short
// names aside). Both must exist.
bool IsSameFile(const char* first, const char* second);
// True when the volume of target's folder has room for a file as large as
// file; also true when the free space cannot be told.
bool FolderHasRoomFor(const char* target, const char* file);
