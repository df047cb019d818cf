// festling-card web -o OUT.html (--message TEXT | --message-file PATH)
// festling-card web --list LIST.csv (--template TEXT | --template-file PATH) -o FOLDER
#include "core/resource_ids.h"
#include "card_batch.h"
#include "card_commands.h"
#include "card_console.h"
#include "card_files.h"
#include "file_fault.h"
#include "card_report.h"
#include "card_web_page.h"
#include "command_options.h"
#include "message_text.h"

// The help text printed by --help. RESOURCE_NUMBER_TEXT(MESSAGE_LIMIT) sits between adjacent
// literals, so it must expand to a string literal; the printed limit then always matches the
// macro.
const char kWebHelp[] =
    "usage: festling-card web -o OUT.html (--message TEXT | --message-file PATH)\n"
    "       festling-card web --list LIST.csv (--template TEXT | --template-file PATH)\n"
    "                         -o FOLDER [--name-column COLUMN]\n"
    "\n"
    "Writes the web edition of Festling as one self-contained HTML page that\n"
    "carries a greeting message: open it from disk or send it; it loads nothing\n"
    "from the network. The page is festling-card's own: no program is read.\n"
    "\n"
    "  -o, --output OUT.html    the page to write; an existing file is replaced\n"
    "                           only once the new page is complete (with --list:\n"
    "                           the folder for the pages, made when missing)\n"
    "  --message TEXT           the message, UTF-8 text\n"
    "  --message-file PATH      the message from a UTF-8 text file (- for standard\n"
    "                           input), read as personalise reads it\n"
    "  --list LIST.csv          one page for every row of the list, named by its\n"
    "                           file column (.html is added), as batch writes\n"
    "                           copies\n"
    "  --template TEXT          with --list: the message, {column} for a row's value\n"
    "  --template-file PATH     with --list: the template from a UTF-8 text file\n"
    "  --name-column COLUMN     with --list: the column that names each page\n"
    "\n"
    "The page shows any character. The message keeps the program's limit: at\n"
    "most " RESOURCE_NUMBER_TEXT(MESSAGE_LIMIT) " characters, a line break counting as two; a longer message,\n"
    "a control character or an empty message is refused with its line and\n"
    "column, and nothing is written. A link can carry a message instead:\n"
    "festling.html#m= and the text, percent-encoded UTF-8.\n"
    "\n"
    "To send a link rather than a file, put the page on any static web host:\n"
    "it is one file and needs nothing beside it (for example copy it into a\n"
    "folder a web server serves, or to a static site or file host that serves\n"
    "HTML as it is). Its address then opens the greeting, and its card's Send\n"
    "gives that address with a message (Share where the browser shares, else\n"
    "Copy link). A page opened from disk has no address others can open: its\n"
    "card says so and offers the page itself to download instead.\n"
    "\n"
    "Exit status: 0 when every page was written; 1 when the message, the list\n"
    "or a page cannot be used or written (with --list: each failed row is\n"
    "named); 2 for a wrong command line.\n";

namespace {

// Each entry gives a long name, a one-letter short form (0 for none) and whether the option takes
// a value. Only help and output have short forms (-h and -o).
const OptionSpec kOptions[] = {
    {"help", 'h', false},    {"output", 'o', true},        {"message", 0, true},     {"message-file", 0, true},
    {"list", 0, true},       {"template", 0, true},        {"template-file", 0, true}, {"name-column", 0, true},
};

// The message's length as the program counts it: a line break as two.
size_t CountedLength(const std::string& kept)
{
    // Counts code points, not bytes. For example, "hi\nyo" gives 1+1+2+1+1 = 6.
    size_t length = 0, at = 0;
    uint32_t codePoint;
    // NextCodePoint moves at forward; when it returns false, nothing is added for that step.
    while (at < kept.size())
        if (NextCodePoint(kept, &at, &codePoint))
            length += codePoint == '\n' ? 2 : 1;
    return length;
}

// Writes one page. The message is read, then checked and encoded into kept. The output name is
// followed through links and its kind is checked. Only then is the page written.
int WritePage(const CCommandOptions& options, CCardWebPage* page)
{
    std::string text, kept, fault;
    // A null inlineText tells ReadMessageText to take --message-file instead. RunWeb has already
    // made sure exactly one of the two is given.
    const std::string* inlineText = options.Has("message") ? &options.Value("message") : nullptr;
    // The page receives text, but the reported length counts kept, the encoded form.
    if (!ReadMessageText(inlineText, &options.Value("message-file"), "message", &text, &fault) ||
        !EncodeWebMessage(text, &kept, &fault))
        return ReportFault(fault);
    const std::string& named = options.Value("output");
    std::string target;
    // Following links means a symbolic link's destination is the file written and reported, not
    // the link itself.
    if (!FollowLinks(named, &target, &fault))
        return ReportFault(fault);
    PathKind kind = KindOfPath(target);
    // Only folders and kPathOther are refused here; every other kind goes on to WriteMessage.
    if (kind == kPathFolder || kind == kPathOther)
        return ReportFault("cannot write " + named + ": it is " + (kind == kPathFolder ? "a folder" : "no plain file"));
    FileFault written;
    if (!page->WriteMessage(target, text, nullptr, 0, &written))
        return ReportFault(written.text);
    std::string report = "wrote " + target;
    // For example, if named is card.html and it links to out/card.html, the report reads "wrote
    // out/card.html, which the link card.html names, with a message of …".
    if (target != named)
        report += ", which the link " + named + " names,";
    // The cast matches %lu on platforms where size_t and unsigned long differ.
    PrintOutput("%s with a message of %lu characters\n", report.c_str(),
                static_cast<unsigned long>(CountedLength(kept)));
    return kExitDone;
}

// Writes one page per list row. The template is read first, then the batch steps run in order. If
// any step fails, this returns kExitBadInput without printing a fault of its own.
int WritePages(const CCommandOptions& options, CCardWebPage* page, double started)
{
    std::string templateText, fault;
    const std::string* inlineText = options.Has("template") ? &options.Value("template") : nullptr;
    if (!ReadMessageText(inlineText, &options.Value("template-file"), "template", &templateText, &fault))
        return ReportFault(fault);
    CCardBatch batch(options.Value("list"), options.Value("output"));
    std::string nameColumn = options.Has("name-column") ? options.Value("name-column") : kDefaultNameColumn;
    // Short-circuiting stops at the first failing step, so the folder is never prepared for an
    // unreadable list or template.
    if (!batch.ReadList(nameColumn) || !batch.ReadTemplate(templateText) || !batch.PrepareFolder())
        return kExitBadInput;
    // started lets the batch measure time from the start of the command, page loading included.
    return batch.WriteCopies(page, started);
}

} // namespace

int RunWeb(const Arguments& arguments)
{
    // Taken first, so any timing covers option parsing and page loading too.
    double started = SecondsNow();
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    // Parsing starts at argument 2.
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("web", fault);
    // Help is checked before the other rules, so --help succeeds even alongside a conflicting
    // option.
    if (options.Has("help")) {
        PrintOutput("%s", kWebHelp);
        return kExitDone;
    }
    if (!options.Words().empty())
        return ReportUsage("web", "web takes no program ('" + options.Words()[0] +
                                      "'): the page is festling-card's own");
    const bool list = options.Has("list");
    // An empty -o value is refused as if -o were missing.
    if (!options.Has("output") || options.Value("output").empty())
        return ReportUsage("web", list ? "name the folder for the pages with -o FOLDER" : "name the page with -o OUT.html");
    if (list) {
        if (options.Has("message") || options.Has("message-file"))
            return ReportUsage("web", "with --list, give the message with --template or --template-file");
        // The equality catches both a pair of options and neither. For example, --template with
        // --template-file gives true == true, and neither gives false == false.
        if (options.Has("template") == options.Has("template-file"))
            return ReportUsage("web", "give the message with either --template or --template-file");
    } else {
        if (options.Has("template") || options.Has("template-file") || options.Has("name-column"))
            return ReportUsage("web", "--template, --template-file and --name-column go with --list");
        if (options.Has("message") == options.Has("message-file"))
            return ReportUsage("web", "give the message with either --message or --message-file");
    }
    // The page is loaded only after the command line passes every check, so a wrong command line
    // exits with usage status without loading it.
    CCardWebPage page;
    if (!page.Load(&fault))
        return ReportFault(fault);
    return list ? WritePages(options, &page, started) : WritePage(options, &page);
}
