// festling-card batch FILE.exe --list LIST.csv --template TEXT -o FOLDER
#include <stdio.h>

#include <algorithm>
#include <map>

#include "card_commands.h"
#include "case_fold.h"
#include "card_console.h"
#include "card_files.h"
#include "card_program.h"
#include "card_report.h"
#include "command_options.h"
#include "csv_list.h"
#include "message_template.h"
#include "message_text.h"
#include "progress_bar.h"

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

const OptionSpec kOptions[] = {
    {"help", 'h', false},        {"list", 0, true},  {"template", 0, true}, {"template-file", 0, true},
    {"output", 'o', true},       {"name-column", 0, true},
};

const char kDefaultNameColumn[] = "file";
const uint32_t kLargestList = 64u << 20;

std::string Trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// True when Windows takes the name for a device whatever its extension:
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM or LPT with a digit, a
// superscript one, two or three among them; spaces before the dot count
// for nothing.
bool IsDeviceName(const std::string& name)
{
    std::string stem = AsciiLower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static const char* const devices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : devices)
        if (stem == device)
            return true;
    if (stem.compare(0, 3, "com") != 0 && stem.compare(0, 3, "lpt") != 0)
        return false;
    std::string number = stem.substr(3);
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                         "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    for (const char* digit : digits)
        if (number == digit)
            return true;
    return false;
}

// Why a name from the list cannot name a copy in the folder, or empty. Held
// to what both Linux and Windows take, so a list works on either.
std::string NameFault(const std::string& name)
{
    if (name.empty())
        return "the name is empty";
    size_t at = 0;
    while (at < name.size()) {
        uint32_t codePoint;
        if (!NextCodePoint(name, &at, &codePoint))
            return "the name is not UTF-8 text";
        if (codePoint < 0x20 || codePoint == 0x7F)
            return "the name holds a control character";
    }
    if (name.find_first_of("/\\:*?\"<>|") != std::string::npos)
        return "the name holds one of / \\ : * ? \" < > |, which no file name in the folder may";
    if (name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return "the name ends in a dot or a space";
    if (IsDeviceName(name))
        return "the name is a device name on Windows";
    return std::string();
}

std::string CopyName(const std::string& name)
{
    std::string lower = AsciiLower(name);
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0)
        return name;
    return name + ".exe";
}

std::string LineList(const std::vector<unsigned>& lines)
{
    std::string list;
    for (unsigned line : lines)
        list += (list.empty() ? "" : ", ") + std::to_string(line);
    return list;
}

bool Refuse(const std::string& text)
{
    ReportFault(text);
    return false;
}

class CBatch {
public:
    CBatch(const std::string& listPath, const std::string& folder) : m_listPath(listPath), m_folder(folder) {}

    // Reads the list and finds its columns; reports and returns false when
    // it cannot be used.
    bool ReadList(const std::string& nameColumn);
    bool ReadTemplate(const std::string& text);
    bool PrepareFolder();
    // Writes every row; returns the exit code after the summary.
    int WriteCopies(CCardProgram* program, double started);

private:
    // Writes the copy of one row; false, with *fault, when it cannot be.
    bool WriteRow(CCardProgram* program, const CsvRecord& row, CPendingReplacements* pending, std::string* name,
                  FileFault* fault);
    // Reports a failed row.
    void ReportRow(unsigned line, const std::string& name, const std::string& fault);

    std::string m_listPath;
    std::string m_folder;
    std::vector<CsvRecord> m_records;
    std::vector<std::string> m_columns;
    size_t m_nameColumn = 0;
    CMessageTemplate m_template;
    // The line of the row that took each copy name (folded as Windows
    // compares names).
    std::map<std::string, unsigned> m_takenNames;
};

bool CBatch::ReadList(const std::string& nameColumn)
{
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!ReadWholeFile(m_listPath, kLargestList, &bytes, &fault))
        return Refuse(fault);
    std::string shown = ShownPath(m_listPath);
    if (const char* encoding = WideEncoding(bytes.data(), bytes.size()))
        return Refuse(shown + " is " + encoding + " text; the list must be UTF-8 text");
    if (!ParseCsv(std::string(bytes.begin(), bytes.end()), &m_records, &fault))
        return Refuse(shown + ": " + fault);
    if (m_records.empty())
        return Refuse(shown + " is empty: its first row must name the columns");
    // A list saved in another encoding fails here as a whole, named by its
    // first field that is not UTF-8, before anything is written.
    for (const CsvRecord& record : m_records) {
        for (size_t i = 0; i < record.fields.size(); ++i) {
            Utf8Fault notUtf8;
            if (IsUtf8Text(record.fields[i], &notUtf8))
                continue;
            bool header = &record == &m_records[0];
            std::string field = !header && i < m_records[0].fields.size()
                                    ? "field '" + Trimmed(m_records[0].fields[i]) + "'"
                                    : "field " + std::to_string(i + 1);
            return Refuse(shown + " line " + std::to_string(record.line) + ", " + field + ": " +
                          Utf8FaultText(notUtf8, false));
        }
    }
    for (const std::string& field : m_records[0].fields) {
        std::string column = Trimmed(field);
        // Spreadsheets add unnamed columns at the end; only names must differ.
        for (const std::string& earlier : m_columns)
            if (!column.empty() && earlier == column)
                return Refuse(shown + " names the column '" + column + "' twice");
        m_columns.push_back(column);
    }
    m_nameColumn = 0;
    while (m_nameColumn < m_columns.size() && m_columns[m_nameColumn] != nameColumn)
        ++m_nameColumn;
    if (m_nameColumn == m_columns.size())
        return Refuse(shown + " has no column '" + nameColumn +
                      "' to name the copies; name one with --name-column");
    return true;
}

bool CBatch::ReadTemplate(const std::string& text)
{
    std::string fault;
    if (!m_template.Parse(text, m_columns, &fault))
        return Refuse(fault);
    return true;
}

bool CBatch::PrepareFolder()
{
    std::string fault;
    PathKind kind = KindOfPath(m_folder);
    if (kind == kPathMissing && !MakeFolders(m_folder, &fault))
        return Refuse(fault);
    if (kind == kPathFile || kind == kPathOther)
        return Refuse("cannot write copies into " + m_folder + ": it is no folder");
    return true;
}

bool CBatch::WriteRow(CCardProgram* program, const CsvRecord& row, CPendingReplacements* pending, std::string* name,
                      FileFault* fault)
{
    if (row.fields.size() != m_columns.size()) {
        fault->text = "the row has " + std::to_string(row.fields.size()) + " fields where the first row names " +
                      std::to_string(m_columns.size()) + " columns";
        return false;
    }
    std::string given = Trimmed(row.fields[m_nameColumn]);
    *name = given;
    fault->text = NameFault(given);
    if (!fault->text.empty())
        return false;
    *name = CopyName(given);
    // Names that differ only in case are one file on Windows, exFAT and
    // macOS, in every script.
    std::string folded = FoldedName(*name);
    auto taken = m_takenNames.find(folded);
    if (taken != m_takenNames.end()) {
        fault->text = "line " + std::to_string(taken->second) + " already names this copy";
        return false;
    }
    m_takenNames[folded] = row.line;
    std::string path = JoinPath(m_folder, *name);
    if (IsSameFile(path, program->Path())) {
        fault->text = "the copy would replace " + program->Path() + " itself";
        return false;
    }
    std::string stored;
    if (!EncodeMessage(m_template.Fill(row.fields), &stored, &fault->text))
        return false;
    return program->WriteCopy(path, stored, pending, row.line, fault);
}

void CBatch::ReportRow(unsigned line, const std::string& name, const std::string& fault)
{
    ReportFault(ShownPath(m_listPath) + " line " + std::to_string(line) + (name.empty() ? "" : " (" + name + ")") +
                ": " + fault);
}

int CBatch::WriteCopies(CCardProgram* program, double started)
{
    size_t rows = m_records.size() - 1;
    CProgressBar bar(stderr, rows);
    std::vector<unsigned> failedLines;
    CPendingReplacements pending;
    std::vector<CPendingReplacements::Failure> notPlaced;
    size_t done = 0;
    unsigned stoppedAt = 0;
    for (size_t i = 1; i <= rows && stoppedAt == 0; ++i) {
        const CsvRecord& row = m_records[i];
        std::string name;
        FileFault fault;
        if (pending.Full())
            pending.Complete(&notPlaced);
        if (!WriteRow(program, row, &pending, &name, &fault)) {
            bar.Clear();
            failedLines.push_back(row.line);
            ReportRow(row.line, name, fault.text);
            // No space or no permission: every later row would fail alike.
            if (fault.lasting)
                stoppedAt = row.line;
        }
        done = i;
        double seconds = SecondsNow() - started;
        bar.Show(i, seconds > 0 ? static_cast<double>(i - failedLines.size()) / seconds : 0.0);
    }
    pending.Complete(&notPlaced);
    bar.Clear();
    for (const CPendingReplacements::Failure& failure : notPlaced) {
        failedLines.push_back(failure.tag);
        ReportRow(failure.tag, std::string(), failure.fault);
    }
    std::sort(failedLines.begin(), failedLines.end());
    if (stoppedAt != 0)
        ReportFault("stopped after line " + std::to_string(stoppedAt) + ": the " + std::to_string(rows - done) +
                    " rows after it would fail the same way");
    double seconds = SecondsNow() - started;
    size_t written = done - failedLines.size();
    double rate = seconds > 0 ? static_cast<double>(written) / seconds : 0.0;
    PrintOutput("wrote %lu of %lu copies into %s in %.2f s: %.0f copies per second\n",
                static_cast<unsigned long>(written), static_cast<unsigned long>(rows), m_folder.c_str(), seconds, rate);
    if (failedLines.empty() && stoppedAt == 0)
        return kExitDone;
    if (failedLines.size() == 1 && stoppedAt != 0)
        return kExitBadInput;
    return ReportFault(std::to_string(failedLines.size()) + " of " + std::to_string(rows) + " rows of " +
                       ShownPath(m_listPath) + " failed, on lines " + LineList(failedLines));
}

} // namespace

int RunBatch(const Arguments& arguments)
{
    double started = SecondsNow();
    CCommandOptions options(kOptions, sizeof kOptions / sizeof kOptions[0]);
    std::string fault;
    if (!options.Parse(arguments, 2, &fault))
        return ReportUsage("batch", fault);
    if (options.Has("help")) {
        PrintOutput("%s", kBatchHelp);
        return kExitDone;
    }
    if (options.Words().size() != 1)
        return ReportUsage("batch", options.Words().empty() ? "name the program to copy" : "batch takes one program");
    if (!options.Has("list"))
        return ReportUsage("batch", "name the list with --list LIST.csv");
    if (options.Has("template") == options.Has("template-file"))
        return ReportUsage("batch", "give the message with either --template or --template-file");
    if (!options.Has("output") || options.Value("output").empty())
        return ReportUsage("batch", "name the folder for the copies with -o FOLDER");

    std::string templateText;
    const std::string* inlineText = options.Has("template") ? &options.Value("template") : nullptr;
    if (!ReadMessageText(inlineText, &options.Value("template-file"), "template", &templateText, &fault))
        return ReportFault(fault);
    CBatch batch(options.Value("list"), options.Value("output"));
    std::string nameColumn = options.Has("name-column") ? options.Value("name-column") : kDefaultNameColumn;
    if (!batch.ReadList(nameColumn) || !batch.ReadTemplate(templateText))
        return kExitBadInput;

    CCardProgram program;
    if (program.Load(options.Words()[0], &fault) != kProgramFestling)
        return ReportFault(fault);
    if (const char* copyFault = program.CopyFault())
        return ReportFault("cannot write copies of " + program.Path() + ": " + copyFault);
    if (!batch.PrepareFolder())
        return kExitBadInput;
    return batch.WriteCopies(&program, started);
}
