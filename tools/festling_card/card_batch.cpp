// A batch of festling-card: one file for every row of a list, each with its
// own message from the template, written by what the command makes.
#include "card_batch.h"

#include <stdio.h>

#include <algorithm>

#include "case_fold.h"
#include "card_console.h"
#include "card_files.h"
#include "card_report.h"
#include "message_text.h"
#include "progress_bar.h"

const char kDefaultNameColumn[] = "file";

namespace {

// 64 << 20 is 67,108,864 bytes, the most of a list that ReadWholeFile may read.
const uint32_t kLargestList = 64u << 20;

// Strips only spaces and tabs at both ends; " a b\t" gives "a b", and an all-blank field gives an
// empty string.
std::string Trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only ASCII letters are lowered; every other byte, including UTF-8 sequences, is kept unchanged.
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
    // The stem runs to the first dot, so "CON .tar.gz" gives "con " and then "con" once the
    // trailing spaces are dropped.
    std::string stem = AsciiLower(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static const char* const devices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : devices)
        if (stem == device)
            return true;
    if (stem.compare(0, 3, "com") != 0 && stem.compare(0, 3, "lpt") != 0)
        return false;
    // Only a stem of exactly three letters and one listed digit matches: "com0" is a device, while
    // "com10" leaves "10" and is not.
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
    // Walks whole code points, so a malformed sequence is refused before the byte checks below and
    // control characters are found as characters.
    size_t at = 0;
    while (at < name.size()) {
        uint32_t codePoint;
        if (!NextCodePoint(name, &at, &codePoint))
            return "the name is not UTF-8 text";
        if (codePoint < 0x20 || codePoint == 0x7F)
            return "the name holds a control character";
    }
    // A byte search works here because UTF-8 never uses these ASCII bytes inside a longer
    // character.
    if (name.find_first_of("/\\:*?\"<>|") != std::string::npos)
        return "the name holds one of / \\ : * ? \" < > |, which no file name in the folder may";
    if (name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return "the name ends in a dot or a space";
    if (IsDeviceName(name))
        return "the name is a device name on Windows";
    return std::string();
}

// The name with the extension added unless it ends in it (in any case).
std::string CopyName(const std::string& name, const std::string& extension)
{
    // Only the name is lowered, so the extension is matched as the writer gives it; with ".exe",
    // "Anna.EXE" is kept and "Anna" becomes "Anna.exe".
    std::string lower = AsciiLower(name);
    if (lower.size() >= extension.size() && lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
        return name;
    return name + extension;
}

// Joins line numbers with commas: {3, 7, 12} gives "3, 7, 12".
std::string LineList(const std::vector<unsigned>& lines)
{
    std::string list;
    for (unsigned line : lines)
        list += (list.empty() ? "" : ", ") + std::to_string(line);
    return list;
}

// Reports the text and returns false, so a refusal takes a single return.
bool Refuse(const std::string& text)
{
    ReportFault(text);
    return false;
}

} // namespace

bool CCardBatch::ReadList(const std::string& nameColumn)
{
    std::vector<uint8_t> bytes;
    std::string fault;
    if (!ReadWholeFile(m_listPath, kLargestList, &bytes, &fault))
        return Refuse(fault);
    std::string shown = ShownPath(m_listPath);
    // An encoding that WideEncoding recognises from the bytes is named before parsing, so a UTF-16
    // list is not taken apart as broken CSV.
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
            // Comparing addresses tells the header record from the data rows.
            bool header = &record == &m_records[0];
            // A data field is named by its trimmed header; a header field, or one beyond the
            // header's count, is named by its 1-based position, as in "field 4".
            std::string field = !header && i < m_records[0].fields.size()
                                    ? "field '" + Trimmed(m_records[0].fields[i]) + "'"
                                    : "field " + std::to_string(i + 1);
            return Refuse(shown + " line " + std::to_string(record.line) + ", " + field + ": " +
                          Utf8FaultText(notUtf8, false));
        }
    }
    // Every header field gets a column, blank ones included, so column indices line up with each
    // row's fields.
    for (const std::string& field : m_records[0].fields) {
        std::string column = Trimmed(field);
        // Spreadsheets add unnamed columns at the end; only names must differ.
        for (const std::string& earlier : m_columns)
            if (!column.empty() && earlier == column)
                return Refuse(shown + " names the column '" + column + "' twice");
        m_columns.push_back(column);
    }
    // The name column is the first whose trimmed header equals nameColumn exactly, case included.
    m_nameColumn = 0;
    while (m_nameColumn < m_columns.size() && m_columns[m_nameColumn] != nameColumn)
        ++m_nameColumn;
    if (m_nameColumn == m_columns.size())
        return Refuse(shown + " has no column '" + nameColumn +
                      "' to name the copies; name one with --name-column");
    return true;
}

bool CCardBatch::ReadTemplate(const std::string& text)
{
    std::string fault;
    if (!m_template.Parse(text, m_columns, &fault))
        return Refuse(fault);
    return true;
}

bool CCardBatch::PrepareFolder()
{
    std::string fault;
    // The kind is taken once; a missing folder that MakeFolders creates then passes both checks.
    PathKind kind = KindOfPath(m_folder);
    if (kind == kPathMissing && !MakeFolders(m_folder, &fault))
        return Refuse(fault);
    if (kind == kPathFile || kind == kPathOther)
        return Refuse("cannot write copies into " + m_folder + ": it is no folder");
    return true;
}

bool CCardBatch::WriteRow(CCopyWriter* writer, const CsvRecord& row, CPendingReplacements* pending, std::string* name,
                          FileFault* fault)
{
    // A row must have exactly as many fields as the header, so that Fill gets a value for every
    // column.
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
    *name = CopyName(given, writer->Extension());
    // Names that differ only in case are one file on Windows, exFAT and
    // macOS, in every script.
    std::string folded = FoldedName(*name);
    // The check comes after the extension is added, so "Anna" and "anna.EXE" clash. A name is
    // taken before its write, so even a row whose write fails blocks a later duplicate.
    auto taken = m_takenNames.find(folded);
    if (taken != m_takenNames.end()) {
        fault->text = "line " + std::to_string(taken->second) + " already names this " + writer->Noun();
        return false;
    }
    m_takenNames[folded] = row.line;
    std::string path = JoinPath(m_folder, *name);
    // This is checked only when the writer has a source file.
    if (!writer->Source().empty() && IsSameFile(path, writer->Source())) {
        fault->text = std::string("the ") + writer->Noun() + " would replace " + writer->Source() + " itself";
        return false;
    }
    // The filled message goes to WriteMessage, which may leave the replacement of an existing file
    // in *pending until it is completed.
    return writer->WriteMessage(path, m_template.Fill(row.fields), pending, row.line, fault);
}

void CCardBatch::ReportRow(unsigned line, const std::string& name, const std::string& fault)
{
    ReportFault(ShownPath(m_listPath) + " line " + std::to_string(line) + (name.empty() ? "" : " (" + name + ")") +
                ": " + fault);
}

int CCardBatch::WriteCopies(CCopyWriter* writer, double started)
{
    // Record 0 is the header, which ReadList has ensured exists, so rows counts the data rows.
    size_t rows = m_records.size() - 1;
    CProgressBar bar(stderr, rows);
    std::vector<unsigned> failedLines;
    CPendingReplacements pending;
    std::vector<CPendingReplacements::Failure> notPlaced;
    size_t done = 0;
    unsigned stoppedAt = 0;
    // i is the record index; the loop ends after the row whose fault is lasting.
    for (size_t i = 1; i <= rows && stoppedAt == 0; ++i) {
        const CsvRecord& row = m_records[i];
        std::string name;
        FileFault fault;
        // Pending replacements are placed once the set is full, before this row can add another.
        // Their failures wait in notPlaced until after the loop.
        if (pending.Full())
            pending.Complete(&notPlaced);
        if (!WriteRow(writer, row, &pending, &name, &fault)) {
            // The bar is cleared first so that the report does not share a line with it.
            bar.Clear();
            failedLines.push_back(row.line);
            ReportRow(row.line, name, fault.text);
            // No space or no permission: every later row would fail alike.
            if (fault.lasting)
                stoppedAt = row.line;
        }
        done = i;
        double seconds = SecondsNow() - started;
        // The rate counts the rows done less those failed so far: 50 done, 2 failed and 4 s give
        // 12 per second.
        bar.Show(i, seconds > 0 ? static_cast<double>(i - failedLines.size()) / seconds : 0.0);
    }
    // Places whatever is still pending. Each failure carries its row's line as its tag and joins
    // failedLines.
    pending.Complete(&notPlaced);
    bar.Clear();
    for (const CPendingReplacements::Failure& failure : notPlaced) {
        failedLines.push_back(failure.tag);
        ReportRow(failure.tag, std::string(), failure.fault);
    }
    // Sorting is needed because failures from pending replacements are appended after the loop.
    std::sort(failedLines.begin(), failedLines.end());
    if (stoppedAt != 0)
        ReportFault("stopped after line " + std::to_string(stoppedAt) + ": the " + std::to_string(rows - done) +
                    " rows after it would fail the same way");
    double seconds = SecondsNow() - started;
    // Each failure, pending ones included, belongs to a row within done: with 40 done and 3
    // failed, 37 are written.
    size_t written = done - failedLines.size();
    double rate = seconds > 0 ? static_cast<double>(written) / seconds : 0.0;
    PrintOutput("wrote %lu of %lu %s into %s in %.2f s: %.0f %s per second\n", static_cast<unsigned long>(written),
                static_cast<unsigned long>(rows), writer->PluralNoun(), m_folder.c_str(), seconds, rate,
                writer->PluralNoun());
    if (failedLines.empty() && stoppedAt == 0)
        return kExitDone;
    // The one failure is then the stopping row, already reported with the stop message, so no line
    // list follows.
    if (failedLines.size() == 1 && stoppedAt != 0)
        return kExitBadInput;
    // ReportFault's return value serves as the exit code.
    return ReportFault(std::to_string(failedLines.size()) + " of " + std::to_string(rows) + " rows of " +
                       ShownPath(m_listPath) + " failed, on lines " + LineList(failedLines));
}

