// How the command-line personaliser ends: its exit codes, and the one line
// on standard error that says why it failed.
#pragma once
#include <string>

enum ExitCode {
    kExitDone = 0,
    kExitBadInput = 1,      // a file or text it was given cannot be used, or a copy cannot be written
    kExitUsage = 2,         // the command line itself is wrong
};

// Prints "festling-card: text" as one line; returns kExitBadInput.
int ReportFault(const std::string& text);

// Prints "festling-card: text (see festling-card COMMAND --help)" as one
// line; returns kExitUsage. command may be null for the program as a whole.
int ReportUsage(const char* command, const std::string& text);

// printf to standard output, noting the reason should the write fail (a
// C library may write standard output unbuffered, so that the failure is
// known only at the call).
void PrintOutput(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes out what standard output still holds. False, with the errno of the
// first write to it that failed (0 when the system gave none), when any did.
bool FlushOutput(int* error);
