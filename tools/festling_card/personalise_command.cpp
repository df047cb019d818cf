// festling-card personalise FILE.exe -o OUT.exe (--message TEXT | --message-file PATH)
#include <stdio.h>

#include "card_commands.h"
#include "card_files.h"
#include "file_fault.h"
#include "card_program.h"
#include "card_report.h"
#include "command_options.h"
#include "message_text.h"
#include "core/resource_ids.h"
#include "personalise/message_resource.h"

// Printed unchanged for -h. RESOURCE_NUMBER_TEXT(MESSAGE_LIMIT) is joined to the neighbouring
// literals at compile time, so the limit in the text follows the constant.
const char kPersonaliseHelp[] =
    "usage: festling-card personalise FILE.exe -o OUT.exe (--message TEXT | --message-file PATH)\n"
    "       festling-card personalise FILE.exe --in-place (--message TEXT | --message-file PATH)\n"
    "\n"
    "Writes a copy of the Festling program FILE.exe that shows a new greeting\n"
    "message on the snowdrift.\n"
    "\n"
    "  -o, --output OUT.exe     the copy to write; an existing file is replaced\n"
    "                           only once the new copy is complete\n"
    "  --in-place               write over FILE.exe itself (refused otherwise);\n"
    "                           -o may then only name FILE.exe again\n"
    "  --message TEXT           the message, UTF-8 text\n"
    "  --message-file PATH      the message from a UTF-8 text file (- for standard\n"
    "                           input); a byte order mark and the file's last\n"
    "                           line end are left out\n"
    "\n"
    "The message is stored as the program's message dialog stores it: every line\n"
    "end as carriage return and line feed, at most " RESOURCE_NUMBER_TEXT(MESSAGE_LIMIT) " characters with a line break\n"
    "counting as two, in Windows-1252 (MSGTEXT 101); a message in any other\n"
    "script also in UTF-8 (MSGUTF8 101), with its closest Windows-1252 form (a\n"
    "letter without its accents, '?' where there is none) for older readers.\n"
    "A control character or a longer message is refused with its line and\n"
    "column, and nothing is written.\n"
    "\n"
    "A symbolic link is followed: the file it names is written. A file with\n"
    "other names (hard links) gets a new file under the name written; the\n"
    "other names keep the old program, and the report says so. A new copy\n"
    "takes the permissions of FILE.exe less the umask; a replaced file keeps\n"
    "its own.\n"
    "\n"
    "Exit status: 0 when the copy was written; 1 when FILE.exe, the message or\n"
    "the copy cannot be used or written; 2 for a wrong command line.\n";

namespace {

// Each entry gives the long name, the short letter (0 for none) and whether the option takes a
// value: only --output, --message and --message-file take one.
const OptionSpec kOptions[] = {
    {"help", 'h', false},         {"output", 'o', true},        {"in-place", 0, false},
    {"message", 0, true},         {"message-file", 0, true},
};

// Far more than any message; a larger file is surely the wrong one.
const uint32_t kLargestMessageFile = 1u << 20;

} // namespace

// Gets the message from inlineText when one is given, else from the file at *path, which must then
// not be null. Inline text is returned as it is: no byte order mark or line end is stripped, and
// its UTF-8 is only checked later by the encoder. The what word names the file in each fault.
bool ReadMessageText(const std::string* inlineText, const std::string* path, const char* what, std::string* text,
                     std::string* fault)
{
    if (inlineText != nullptr) {
        *text = *inlineText;
        return true;
    }
    std::vector<uint8_t> bytes;
    // The size limit goes to ReadWholeFile, so a huge file is refused before any decoding.
    if (!ReadWholeFile(*path, kLargestMessageFile, &bytes, fault))
        return false;
    // UTF-16 and UTF-32 are tested before the UTF-8 check so the fault names the file's encoding
    // rather than a byte position inside it.
    if (const char* encoding = WideEncoding(bytes.data(), bytes.size())) {
        *fault = ShownPath(*path) + " is " + encoding + " text; the " + what + " file must be UTF-8 text";
        return false;
    }
    text->assign(bytes.begin(), bytes.end());
    Utf8Fault notUtf8;
    if (!IsUtf8Text(*text, &notUtf8)) {
        *fault = ShownPath(*path) + ", the " + what + " file: " + Utf8FaultText(notUtf8, true);
        return false;
    }
    // On a text shorter than three bytes, compare sets the whole text against the mark and
    // differs, so short texts are left alone. Only one mark is removed, after the UTF-8 check has
    // passed it as text.
    if (text->compare(0, 3, "\xEF\xBB\xBF") == 0)
        text->erase(0, 3);
    // Editors end a file with a line end that is no part of the message.
    if (!text->empty() && text->back() == '\n')
        text->pop_back();
    // Together with the test above, this removes exactly one final line end of any kind: "hi\r\n",
    // "hi\n" and "hi\r" all become "hi", while "hi\n\n" keeps "hi\n", so a blank last line given
    // on purpose survives.
    if (!text->empty() && text->back() == '\r')
        text->pop_back();
    return true;
}

// Checks the command line in full, then reads and encodes the message, then loads the program, and
// only then writes. Every refusal returns before anything is written. ReportUsage covers
// command-line mistakes and ReportFault covers unusable input or output, matching exit statuses 2
// and 1 in the help text.
int RunPersonalise(const Arguments& arguments)
{
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("personalise", fault);
    if (options.Has("help")) {
        PrintOutput("%s", kPersonaliseHelp);
        return kExitDone;
    }
    if (options.Words().size() != 1)
        return ReportUsage("personalise",
                           options.Words().empty() ? "name the program to copy" : "personalise takes one program");
    const std::string& input = options.Words()[0];
    // Equal answers mean both options or neither were given.
    if (options.Has("message") == options.Has("message-file"))
        return ReportUsage("personalise", "give the message with either --message or --message-file");
    bool inPlace = options.Has("in-place");
    if (!options.Has("output") && !inPlace)
        return ReportUsage("personalise", "name the copy with -o OUT.exe, or write over " + input + " with --in-place");
    // Without -o the output is the input itself, which makes sameFile true below.
    std::string output = options.Has("output") ? options.Value("output") : input;
    if (output.empty())
        return ReportUsage("personalise", "-o needs a file name");
    // The four cases are these. --in-place alone passes. -o naming another file without --in-place
    // passes. -o naming the input (by any path) without --in-place is refused. --in-place with -o
    // naming another file is refused.
    bool sameFile = !options.Has("output") || IsSameFile(output, input);
    if (inPlace && !sameFile)
        return ReportUsage("personalise", "--in-place writes over " + input + "; leave out -o " + output);
    if (sameFile && !inPlace)
        return ReportUsage("personalise", output + " is " + input + " itself; give --in-place to write over it");

    std::string text;
    StoredMessage stored;
    // When inlineText is null, ReadMessageText reads the file that --message-file named; the check
    // above ensures exactly one of the two was given.
    const std::string* inlineText = options.Has("message") ? &options.Value("message") : nullptr;
    // The message is checked before the program is read, as for any program.
    if (!ReadMessageText(inlineText, &options.Value("message-file"), "message", &text, &fault) ||
        !EncodeMessageForms(text, &stored, &fault))
        return ReportFault(fault);

    CCardProgram program;
    if (program.Load(input, &fault) != kProgramFestling)
        return ReportFault(fault);
    if (!program.Encode(text, &stored, &fault))
        return ReportFault(fault);
    if (const char* copyFault = program.CopyFault())
        return ReportFault("cannot write copies of " + input + ": " + copyFault);
    // In place, the program's own name is written over, however -o named
    // it; a symbolic link is followed to the file it names.
    std::string named = inPlace ? input : output, target;
    if (!FollowLinks(named, &target, &fault))
        return ReportFault(fault);
    // The kind is taken after links are followed, so a link to a folder is refused as a folder.
    PathKind kind = KindOfPath(target);
    if (kind == kPathFolder || kind == kPathOther)
        return ReportFault("cannot write " + named + ": it is " + (kind == kPathFolder ? "a folder" : "no plain file"));
    // The new file takes the place of one name; any other hard link still
    // names the old file.
    unsigned otherNames = kind == kPathFile ? NameCount(target) - 1 : 0;
    FileFault written;
    if (!program.WriteCopy(target, stored, nullptr, 0, &written))
        return ReportFault(written.text);
    std::string report = "wrote " + target;
    if (target != named)
        report += ", which the link " + named + " names,";
    // The count is the Windows-1252 byte count, where a line break counts two, as the help text
    // says.
    report += " with a message of " + std::to_string(stored.windows1252.size()) + " characters";
    if (!stored.unicode.empty())
        report += " (kept in any script in " + std::string(kMessageUnicodeResourceType) + " 101, and as near as "
                  "Windows-1252 comes in MSGTEXT 101)";
    if (otherNames == 1)
        report += "; the file's other name (a hard link) keeps the old program";
    else if (otherNames > 1)
        report += "; the file's " + std::to_string(otherNames) + " other names (hard links) keep the old program";
    PrintOutput("%s\n", report.c_str());
    return kExitDone;
}
