// festling-card batch FILE.exe --list LIST.csv --template TEXT -o FOLDER
#include "card_batch.h"
#include "card_commands.h"
#include "card_console.h"
#include "card_program.h"
#include "card_report.h"
#include "command_options.h"

const char kBatchHelp[] =
    "usage: festling-card batch FILE.exe --list LIST.csv (--template TEXT | --template-file PATH)\n"
    "                           -o FOLDER [--name-column COLUMN]\n"
    "\n"
    "Writes one personalised copy of the Festling program FILE.exe for every row\n"
    "of a list, each with its own message.\n"
    "\n"
    "  --list LIST.csv          comma-separated values, UTF-8 (- for standard\n"
    "                           input); the first row names the columns; a\n"
    "                           field in double quotes may hold commas, line\n"
    "                           breaks and doubled quotes\n"
    "  --template TEXT          the message, with {column} for a row's value in\n"
    "                           that column; {{ and }} stand for braces\n"
    "  --template-file PATH     the template from a UTF-8 text file, read as a\n"
    "                           --message-file is\n"
    "  -o, --output FOLDER      where the copies go; made, with every missing\n"
    "                           folder above it, when it is missing\n"
    "  --name-column COLUMN     the column that names each copy (default: file);\n"
    "                           .exe is added to a name that does not end in it\n"
    "\n"
    "Each message is checked as personalise checks it. A row that cannot be\n"
    "written (a bad message or name, a name used twice, a failed write) is\n"
    "reported on its own line and the others are still written, unless the\n"
    "write failed in a way every later row would too (no space left, no\n"
    "permission, a file-size limit): then the batch stops there and says so.\n"
    "Names are compared as Windows compares them, so two that differ only in\n"
    "case (in any script) are one name. A list that is not UTF-8 (UTF-16, or\n"
    "Latin-1) is refused with the first field that is not. An existing copy\n"
    "is replaced only once the new one is complete. On a terminal a progress\n"
    "bar shows the work; at the end a summary gives the number of copies and\n"
    "the rate.\n"
    "\n"
    "Exit status: 0 when every row was written; 1 when a row failed (each is\n"
    "named) or FILE.exe, the list or the template cannot be used; 2 for a\n"
    "wrong command line.\n";

namespace {

// Each entry gives the long name, the short letter (0 for none) and whether a value follows; only
// --help and --output have short forms.
const OptionSpec kOptions[] = {
    {"help", 'h', false},        {"list", 0, true},  {"template", 0, true}, {"template-file", 0, true},
    {"output", 'o', true},       {"name-column", 0, true},
};

} // namespace

int RunBatch(const Arguments& arguments)
{
    // Taken before anything is read, so the summary's time and rate include loading the list, the
    // template and the program.
    double started = SecondsNow();
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    // Parsing starts at index 2, past the program's path and the command's name.
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("batch", fault);
    if (options.Has("help")) {
        PrintOutput("%s", kBatchHelp);
        return kExitDone;
    }
    // Exactly one positional word, the program to copy, is allowed; none and too many get
    // different messages.
    if (options.Words().size() != 1)
        return ReportUsage("batch", options.Words().empty() ? "name the program to copy" : "batch takes one program");
    if (!options.Has("list"))
        return ReportUsage("batch", "name the list with --list LIST.csv");
    // Equal means both were given or neither was, and both cases are refused.
    if (options.Has("template") == options.Has("template-file"))
        return ReportUsage("batch", "give the message with either --template or --template-file");
    // An empty folder name is refused as well as a missing one.
    if (!options.Has("output") || options.Value("output").empty())
        return ReportUsage("batch", "name the folder for the copies with -o FOLDER");

    std::string templateText;
    // A null inline text makes ReadMessageText take the template file instead; the file option's
    // value is passed either way.
    const std::string* inlineText = options.Has("template") ? &options.Value("template") : nullptr;
    if (!ReadMessageText(inlineText, &options.Value("template-file"), "template", &templateText, &fault))
        return ReportFault(fault);
    // The list and template are checked before the program is loaded, so a bad list is reported
    // without opening FILE.exe.
    CCardBatch batch(options.Value("list"), options.Value("output"));
    std::string nameColumn = options.Has("name-column") ? options.Value("name-column") : kDefaultNameColumn;
    // ReadTemplate needs the columns ReadList found, hence this order. Both report their own
    // faults, so only the exit code is returned here.
    if (!batch.ReadList(nameColumn) || !batch.ReadTemplate(templateText))
        return kExitBadInput;

    CCardProgram program;
    // Anything Load does not recognise as a Festling program is refused with the fault it gave.
    if (program.Load(options.Words()[0], &fault) != kProgramFestling)
        return ReportFault(fault);
    if (const char* copyFault = program.CopyFault())
        return ReportFault("cannot write copies of " + program.Path() + ": " + copyFault);
    // The folder is made only once list, template and program have all passed, so a run refused
    // earlier leaves no new folder behind.
    if (!batch.PrepareFolder())
        return kExitBadInput;
    // The program acts as the batch's copy writer; WriteCopies prints the summary and returns the
    // exit code.
    return batch.WriteCopies(&program, started);
}
