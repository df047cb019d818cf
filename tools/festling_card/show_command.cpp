// festling-card show FILE.exe
#include <stdio.h>

#include "card_commands.h"
#include "card_program.h"
#include "card_report.h"
#include "command_options.h"
#include "message_text.h"
#include "personalise/message_resource.h"

const char kShowHelp[] =
    "usage: festling-card show FILE.exe\n"
    "\n"
    "Prints the greeting message that a Festling program carries and its\n"
    "resources (type, name, language and size in bytes), and whether\n"
    "personalised copies can be written from it.\n"
    "\n"
    "A program whose pictures, palette or other resources the show needs are\n"
    "missing or do not decode is damaged: the program itself would refuse to\n"
    "play it. The first such resource is named.\n"
    "\n"
    "Exit status: 0 for a Festling program; 1 when FILE.exe cannot be read, is\n"
    "damaged or is not a Festling program (the resources of a program that\n"
    "could be read are still listed); 2 for a wrong command line.\n";

namespace {

const OptionSpec kOptions[] = {
    {"help", 'h', false},
};

// The names of the system's own resource types.
const char* StandardTypeName(uint32_t id)
{
    // The array is indexed by numeric type id. A nullptr marks an id with no name, and EntryName
    // prints that id as a number; for example, 3 shows "ICON" and 13 shows "13".
    static const char* const names[] = {
        nullptr,  "CURSOR",     "BITMAP",   "ICON",      "MENU",      "DIALOG",       "STRING",
        "FONTDIR", "FONT",      "ACCELERATOR", "RCDATA", "MESSAGETABLE", "GROUP_CURSOR", nullptr,
        "GROUP_ICON", nullptr,  "VERSION",  "DLGINCLUDE", nullptr,    "PLUGPLAY",     "VXD",
        "ANICURSOR", "ANIICON", "HTML",     "MANIFEST",
    };
    return id < sizeof names / sizeof names[0] ? names[id] : nullptr;
}

// A named entry shows its text, or "?" when it has none. A numbered entry uses the low 16 bits of
// its id. Only types get system names, so names and languages always print as numbers.
std::string EntryName(const CResEntry* entry, bool isType)
{
    if (entry->IsNamed())
        return entry->nameText != nullptr ? entry->nameText : "?";
    uint32_t id = entry->name & 0xFFFF;
    const char* standard = isType ? StandardTypeName(id) : nullptr;
    return standard != nullptr ? standard : std::to_string(id);
}

// Walks the three levels of the resource tree (type, then name, then language). Entries with no
// subdirectory or no data are skipped, so one row is printed for each leaf with data, sized by its
// on-disk entry.
void PrintResources(const CPeImage& image)
{
    PrintOutput("resources:\n");
    PrintOutput("    %-14s %-14s %-9s %9s\n", "type", "name", "language", "size");
    for (const CResEntry* type = image.Root()->entries; type != nullptr; type = type->next) {
        if (type->subdirectory == nullptr)
            continue;
        for (const CResEntry* name = type->subdirectory->entries; name != nullptr; name = name->next) {
            if (name->subdirectory == nullptr)
                continue;
            for (const CResEntry* language = name->subdirectory->entries; language != nullptr;
                 language = language->next) {
                if (language->data == nullptr)
                    continue;
                PrintOutput("    %-14s %-14s %-9s %9lu\n", EntryName(type, true).c_str(),
                            EntryName(name, false).c_str(), EntryName(language, false).c_str(),
                            static_cast<unsigned long>(language->data->onDisk.Size));
            }
        }
    }
}

// The count printed is the size Message reports, set against kMessageLimit. The shown text is
// split at each LF to indent every line. An empty message still prints one indented blank line,
// and a trailing LF adds a final blank line.
void PrintMessage(const CCardProgram& program)
{
    uint32_t size = 0;
    program.Message(&size);
    PrintOutput("message, %lu of %lu characters:\n", static_cast<unsigned long>(size),
                static_cast<unsigned long>(kMessageLimit));
    std::string text = program.ShownText();
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        PrintOutput("    %s\n", line.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

} // namespace

int RunShow(const Arguments& arguments)
{
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("show", fault);
    if (options.Has("help")) {
        PrintOutput("%s", kShowHelp);
        return kExitDone;
    }
    if (options.Words().size() != 1)
        return ReportUsage("show", options.Words().empty() ? "name the program to show" : "show takes one file");

    CCardProgram program;
    ProgramKind kind = program.Load(options.Words()[0], &fault);
    // The resources of a program that parsed but is not a usable Festling program are listed
    // before the fault is reported, so the run still exits with 1.
    if ((kind == kProgramOther || kind == kProgramDamaged) && program.Parsed()) {
        PrintOutput("%s: a Windows program, %lu bytes, %s\n", program.Path().c_str(),
                    static_cast<unsigned long>(program.Size()),
                    kind == kProgramOther ? "not a Festling program" : "a damaged Festling program");
        PrintResources(program.Image());
    }
    if (kind != kProgramFestling)
        return ReportFault(fault);

    PrintOutput("%s: a Festling program, %lu bytes\n", program.Path().c_str(),
                static_cast<unsigned long>(program.Size()));
    PrintMessage(program);
    PrintResources(program.Image());
    // Whether or not copies can be written, a Festling program that loaded exits with 0.
    const char* copyFault = program.CopyFault();
    if (copyFault == nullptr)
        PrintOutput("personalised copies: can be written\n");
    else
        PrintOutput("personalised copies: cannot be written, %s\n", copyFault);
    return kExitDone;
}
