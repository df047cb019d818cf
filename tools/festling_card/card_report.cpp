#include "card_report.h"

#include <stdio.h>

namespace {

// Names from a list may hold line breaks or terminal controls: the report
// stays one plain line.
void PrintLine(const std::string& text)
{
    std::string line = "festling-card: ";
    for (char c : text)
        line.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    line.push_back('\n');
    fflush(stdout);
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
