// The two-step protocol that lets a running copy replace its own file:
// "T -1 P" copies T onto P and starts "P -2 T", which deletes T.
#pragma once
#include <windows.h>

#include "app/switch_scanner.h"
#include "base/started_process.h"
#include "base/temp_files.h"

// Composes "\"target\" -2 ownPath" into a buffer of capacity characters
// (kStartedCommandSize for the step). Returns false, leaving no command,
// when it would not fit.
bool ComposeDeleteCommand(wchar_t* command, int capacity, const wchar_t* target, const wchar_t* ownPath);

// commandLine: the arguments after the program's name, in UTF-16.
// Non-zero: go on with a normal start. Zero: a replacement step ran (or was
// refused or abandoned) and the process exits.
int HandleReplacementSwitches(HINSTANCE module, const wchar_t* commandLine);

enum StepOutcome {
    kStepDone,      // the file was copied or deleted
    kStepRefused,   // nothing was touched, and waiting would not change that
    kStepTimedOut,  // another process held the file for the whole time limit
};

// The copy step goes ahead only from the temporary copy the personalise
// command wrote (a whole Festling program in the temporary folder) onto
// another Festling program.
bool CopyStepMayRun(const wchar_t* ownPath, const wchar_t* target, DWORD timeLimitMs);
// The copy step once it may run: copies ownPath onto target and starts
// deleteCommand, the delete step; a failed copy and a delete step that did
// not start are each told in a message box.
void RunCopyStep(const wchar_t* ownPath, const wchar_t* target, const wchar_t* deleteCommand, DWORD timeLimitMs);
// The delete step: deletes path only when it is a Festling program.
StepOutcome RunDeleteStep(const wchar_t* path, DWORD timeLimitMs);

// The file work of the steps, exposed for tests. Only a file that another
// process holds is waited for, up to the time limit; anything else (missing,
// a folder, a bad name, read-only) gives up at once. CopySelfOnto replaces
// target in one rename, so it holds either its old bytes or all of ownPath.
StepOutcome CopySelfOnto(const wchar_t* ownPath, const wchar_t* target, DWORD timeLimitMs);
StepOutcome DeleteWithRetries(const wchar_t* path, DWORD timeLimitMs);

enum { kReplacementRetryMs = 100, kReplacementTimeLimitMs = 60000 };
