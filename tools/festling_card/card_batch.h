// A batch of festling-card: the list read and its columns found, the
// template checked against them, and one file written for every row through
// a CCopyWriter (a program's copy or a web page), each row's failure told
// on its own line.
#pragma once
#include <stddef.h>

#include <map>
#include <string>
#include <vector>

#include "file_replacement.h"
#include "copy_writer.h"
#include "csv_list.h"
#include "message_template.h"

// The column that names each file unless the command line names another.
extern const char kDefaultNameColumn[];

class CCardBatch {
public:
    CCardBatch(const std::string& listPath, const std::string& folder) : m_listPath(listPath), m_folder(folder) {}

    // Reads the list and finds its columns; reports and returns false when
    // it cannot be used.
    bool ReadList(const std::string& nameColumn);
    bool ReadTemplate(const std::string& text);
    bool PrepareFolder();
    // Writes every row; returns the exit code after the summary.
    int WriteCopies(CCopyWriter* writer, double started);

private:
    // Writes the file of one row; false, with *fault, when it cannot be.
    bool WriteRow(CCopyWriter* writer, const CsvRecord& row, CPendingReplacements* pending, std::string* name,
                  FileFault* fault);
    // Reports a failed row.
    void ReportRow(unsigned line, const std::string& name, const std::string& fault);

    std::string m_listPath;
    std::string m_folder;
    std::vector<CsvRecord> m_records;
    std::vector<std::string> m_columns;
    size_t m_nameColumn = 0;
    CMessageTemplate m_template;
    // The line of the row that took each file name (folded as Windows
    // compares names).
    std::map<std::string, unsigned> m_takenNames;
};
