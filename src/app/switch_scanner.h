// The replacement switches of the command line: which step, if any, a
// command line asks for, and the path it names. Plain text only, so that it
// builds and is tested without the platform: the program reads its command
// line in UTF-16 (wchar_t), the native tests and fuzzing in bytes.
#pragma once

enum ReplacementSwitch {
    kNormalStart,     // no switch: start the scene
    kCopyStep,        // -1 with a path
    kDeleteStep,      // -2 with a path
    kSwitchWithoutPath, // -1 or -2 with nothing after it: exit at once
};

// A switch is only the first word of the command line, written exactly -1
// or -2, with the path after a blank: an ordinary argument never names a
// file to overwrite or delete. *path points into text at the path (taken
// whole, to the end of the line).
template <typename Char>
ReplacementSwitch ScanReplacementSwitches(const Char* text, const Char** path);

// Copies a replacement path for use, without trailing blanks and without the
// quotes a shell may have put around it (a quote can never be part of a file
// name). False when it does not fit in capacity characters.
template <typename Char>
bool TakeReplacementPath(const Char* path, Char* out, int capacity);

// The text after the program's own name (quoted or not) and the blanks
// after it, in a whole command line as GetCommandLineW gives it.
const wchar_t* ArgumentsAfterProgramName(const wchar_t* commandLine);
