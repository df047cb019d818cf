// Starting another copy of a program for one step of work: its command line
// and the hidden start.
#pragma once
#include <windows.h>

// Characters of every buffer that holds a step's command line or the path it
// carries (UTF-16): two paths of up to 259 characters with the switch, NUL
// included.
enum { kStartedCommandSize = 520 };

// Composes "\"program\" -step path" into a buffer of capacity characters. Returns
// false, leaving no command, when it would not fit.
bool ComposeStepCommand(wchar_t* command, int capacity, const wchar_t* program, int step, const wchar_t* path);

// Starts a command line (shorter than kStartedCommandSize) hidden and returns
// at once. (WinExec would wait up to 30 s for the started step, which never
// reads input, to become idle.)
bool StartHidden(const wchar_t* commandLine);
