// A list of recipients in CSV form (RFC 4180): fields separated by commas,
// records by line ends, a field in double quotes may hold commas, line ends
// and doubled quotes. The first record names the columns.
#pragma once
#include <string>
#include <vector>

struct CsvRecord {
    unsigned line;                      // where the record starts, from 1
    std::vector<std::string> fields;
};

// Splits the text into records; a leading UTF-8 byte order mark and empty
// lines are skipped. False, with *fault naming the line, when a quoted field
// is not closed or text follows its closing quote.
bool ParseCsv(const std::string& text, std::vector<CsvRecord>* records, std::string* fault);
