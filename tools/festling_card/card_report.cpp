#include "card_report.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

// The first failure to write standard output: a report flushes it before
// the line on standard error, and the reason must last until the end.
int g_outputError;

void NoteOutput()
{
    errno = 0;
    if ((fflush(stdout) != 0 || ferror(stdout)) && g_outputError == 0)
        g_outputError = errno != 0 ? errno : -1;
}

// Names from a list may hold line breaks or terminal controls: the report
// stays one plain line.
void PrintLine(const std::string& text)
{
    std::string line = "festling-card: ";
    for (char c : text)
        line.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    line.push_back('\n');
    NoteOutput();
    fputs(line.c_str(), stderr);
    fflush(stderr);
}

} // namespace

int ReportFault(const std::string& text)
{
    PrintLine(text);
    return kExitBadInput;
}

int ReportUsage(const char* command, const std::string& text)
{
    std::string help = command != nullptr ? std::string("festling-card ") + command + " --help" : "festling-card --help";
    PrintLine(text + " (see " + help + ")");
    return kExitUsage;
}

void PrintOutput(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    errno = 0;
    bool failed = vfprintf(stdout, format, arguments) < 0 || ferror(stdout);
    va_end(arguments);
    if (failed && g_outputError == 0)
        g_outputError = errno != 0 ? errno : -1;
}

bool FlushOutput(int* error)
{
    NoteOutput();
    *error = g_outputError > 0 ? g_outputError : 0;
    return g_outputError == 0;
}
