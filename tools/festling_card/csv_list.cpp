/*
 * Splits CSV text into records in one forward pass over a single index, at, with every line end
 * passing through one lambda that also counts lines, so each record and fault can name the line
 * where it starts. A quoted field may span lines, and a line end inside quotes is stored as LF
 * whatever its form. Blank lines between records are skipped rather than turned into empty
 * records.
 */
#include "csv_list.h"

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* fault)
{
    records->clear();
    // A text shorter than three bytes simply compares unequal here and parsing starts at 0.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    unsigned line = 1;
    // Steps over one line end (CR LF counts as one) and counts it.
    auto skipLineEnd = [&]() {
        // CR LF is stepped over as one line end; a lone CR or a lone LF also counts as one.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            at += 1;
        at += 1;
        line += 1;
    };
    while (at < text.size()) {
        // Only a truly empty line is skipped; a line holding just "," gives a record of two empty
        // fields.
        if (IsLineEnd(text[at])) {
            skipLineEnd();
            continue;
        }
        CsvRecord record;
        record.line = line;
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                // Kept so that an unclosed quote is reported at the line where it opened, not at
                // the end of the text.
                unsigned opened = line;
                at += 1;
                for (;;) {
                    if (at >= text.size()) {
                        *fault = "line " + std::to_string(opened) + ": a quoted field is not closed";
                        return false;
                    }
                    if (text[at] == '"') {
                        // A doubled quote inside quotes is one quote: "a""b" gives the field a"b.
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field.push_back('"');
                            at += 2;
                            continue;
                        }
                        at += 1;
                        break;
                    }
                    if (IsLineEnd(text[at])) {
                        // A line end inside quotes is part of the field.
                        field.push_back('\n');
                        skipLineEnd();
                        continue;
                    }
                    field.push_back(text[at++]);
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow; "a"b is refused.
                if (at < text.size() && text[at] != ',' && !IsLineEnd(text[at])) {
                    *fault = "line " + std::to_string(line) + ": text follows the closing quote of a field";
                    return false;
                }
            } else {
                while (at < text.size() && text[at] != ',' && !IsLineEnd(text[at]))
                    field.push_back(text[at++]);
            }
            record.fields.push_back(field);
            // A trailing comma loops once more and reads an empty field, so "a," gives the fields
            // a and "".
            if (at < text.size() && text[at] == ',') {
                at += 1;
                continue;
            }
            break;
        }
        records->push_back(record);
        // A last record with no line end stops at the end of the text and has no line end to step
        // over.
        if (at < text.size())
            skipLineEnd();
    }
    return true;
}
