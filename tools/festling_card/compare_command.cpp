// festling-card compare BUILT.exe RECEIVED.exe
#include <string.h>

#include "card_commands.h"
#include "card_program.h"
#include "card_report.h"
#include "command_options.h"

// Printed both by compare --help and, through the command table of festling-card, by festling-card
// help compare.
const char kCompareHelp[] =
    "usage: festling-card compare BUILT.exe RECEIVED.exe\n"
    "\n"
    "Tells whether RECEIVED.exe is the program BUILT.exe, or a personalised\n"
    "copy of it: byte for byte the file that BUILT.exe's own writer makes with\n"
    "RECEIVED.exe's message. Build BUILT.exe from the commit you trust (any\n"
    "checkout of a commit builds the same bytes) and compare a program you\n"
    "received with it: only the greeting message may differ.\n"
    "\n"
    "Exit status: 0 when it is; 1 when it differs anywhere else, or either file\n"
    "cannot be read or is no Festling program; 2 for a wrong command line.\n";

namespace {

const OptionSpec kOptions[] = {
    {"help", 'h', false},
};

} // namespace

int RunCompare(const Arguments& arguments)
{
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    // A command line that cannot be parsed ends with ReportUsage, the wrong-command-line exit
    // status 2 that the help text gives.
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("compare", fault);
    if (options.Has("help")) {
        PrintOutput("%s", kCompareHelp);
        return kExitDone;
    }
    if (options.Words().size() != 2)
        return ReportUsage("compare", "name the program you built and the one you received");
    const std::string& builtPath = options.Words()[0];
    const std::string& receivedPath = options.Words()[1];
    CCardProgram built, received;
    // The || stops at the first failure, so when BUILT.exe cannot be loaded RECEIVED.exe is never
    // read, and fault holds BUILT.exe's reason.
    if (built.Load(builtPath, &fault) != kProgramFestling || received.Load(receivedPath, &fault) != kProgramFestling)
        return ReportFault(fault);
    if (const char* copyFault = built.CopyFault())
        return ReportFault("cannot make copies of " + builtPath + " to compare with: " + copyFault);
    uint32_t messageSize = 0;
    const uint8_t* message = received.Message(&messageSize);
    // The received message is taken as its raw stored bytes, not decoded, so the remade copy
    // carries exactly the same bytes.
    std::string stored(reinterpret_cast<const char*>(message), messageSize);
    // sameMessage only picks the wording of the success line; the verdict rests on the byte
    // comparison alone.
    const bool sameMessage = built.SameMessage(stored);
    std::vector<uint8_t> remade;
    if (!built.CopyBytes(stored, &remade))
        return ReportFault("cannot make a copy of " + builtPath + " with the message of " + receivedPath);
    const std::vector<uint8_t>& bytes = received.Bytes();
    if (remade == bytes) {
        PrintOutput("%s is %s with %s message\n", receivedPath.c_str(), builtPath.c_str(),
                    sameMessage ? "the same" : "another");
        return kExitDone;
    }
    // Finds the first byte that differs; when one file is a prefix of the other it is the shorter
    // length, e.g. remade 100 bytes matching the first 100 of a 120-byte file gives 100.
    size_t first = 0;
    while (first < remade.size() && first < bytes.size() && remade[first] == bytes[first])
        ++first;
    return ReportFault(receivedPath + " differs from " + builtPath + " beyond the message, first at byte " +
                       std::to_string(first) + " (" + std::to_string(bytes.size()) + " bytes against " +
                       std::to_string(remade.size()) + ")");
}
