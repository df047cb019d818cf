// festling-card: personalised copies of a Festling program from the command
// line, one at a time or one for every row of a list. The same sources build
// for the build machine and as a Windows console program; both read and
// write the executable with the program's own reader and writer.
#include <stdio.h>
#include <string.h>

#include "card_commands.h"
#include "card_console.h"
#include "interrupt_cleanup.h"
#include "card_report.h"

namespace {

const char kHelp[] =
    "usage: festling-card COMMAND [ARGUMENTS]\n"
    "\n"
    "Personalised copies of a Festling program: the greeting on the snowdrift\n"
    "changed without starting the program; and the web edition's page with a\n"
    "greeting of its own.\n"
    "\n"
    "  show FILE.exe                        the message and resources it carries\n"
    "  personalise FILE.exe -o OUT.exe --message TEXT\n"
    "                                       one copy with a new message\n"
    "  batch FILE.exe --list LIST.csv --template TEXT -o FOLDER\n"
    "                                       one copy for every row of a list\n"
    "  web -o OUT.html --message TEXT       the web edition as one page with a message\n"
    "  compare BUILT.exe RECEIVED.exe       whether a program is BUILT.exe but for its message\n"
    "\n"
    "festling-card COMMAND --help describes a command. Text is UTF-8.\n"
    "Exit status: 0 done, 1 bad input (a file, message or list that cannot be\n"
    "used, or a copy that cannot be written), 2 a wrong command line.\n";

struct Command {
    const char* name;
    int (*run)(const Arguments& arguments);
    const char* help;
};

const Command kCommands[] = {
    {"show", RunShow, kShowHelp},
    {"personalise", RunPersonalise, kPersonaliseHelp},
    {"batch", RunBatch, kBatchHelp},
    {"web", RunWeb, kWebHelp},
    {"compare", RunCompare, kCompareHelp},
};

const Command* FindCommand(const std::string& name)
{
    for (const Command& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

bool IsHelp(const std::string& word)
{
    return word == "--help" || word == "-h" || word == "help";
}

// Output that could not be written (a full disk, a closed pipe) is a
// failure like any other.
int Finished(int code)
{
    int error;
    if (FlushOutput(&error))
        return code;
    ReportFault(std::string("cannot write the output: ") + (error != 0 ? strerror(error) : "a write failed"));
    return code == kExitDone ? kExitBadInput : code;
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Output();
    RemoveTemporaryOnInterrupt();
    Arguments arguments = CommandLineArguments(argc, argv);
    if (arguments.size() < 2)
        return ReportUsage(nullptr, "name a command: show, personalise, batch, web or compare");
    const std::string& word = arguments[1];
    if (IsHelp(word)) {
        if (arguments.size() > 2) {
            const Command* command = FindCommand(arguments[2]);
            if (command == nullptr)
                return ReportUsage(nullptr, "there is no command '" + arguments[2] + "'");
            PrintOutput("%s", command->help);
        } else {
            PrintOutput("%s", kHelp);
        }
        return Finished(kExitDone);
    }
    const Command* command = FindCommand(word);
    if (command == nullptr)
        return ReportUsage(nullptr, "there is no command '" + word + "'");
    return Finished(command->run(arguments));
}
