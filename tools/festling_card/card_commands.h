// The commands of festling-card. Each takes the whole command line (UTF-8,
// the command's name at index 1) and returns the exit code.
#pragma once
#include <string>
#include <vector>

typedef std::vector<std::string> Arguments;

int RunShow(const Arguments& arguments);
int RunPersonalise(const Arguments& arguments);
int RunBatch(const Arguments& arguments);
int RunWeb(const Arguments& arguments);
int RunCompare(const Arguments& arguments);

extern const char kShowHelp[];
extern const char kPersonaliseHelp[];
extern const char kBatchHelp[];
extern const char kWebHelp[];
extern const char kCompareHelp[];

// Reads a message or template (what names it) given inline or from a file
// ("-" for standard input). A file's byte order mark and its final line end
// are left out; a file that is not UTF-8 text is refused with its encoding
// or the place of the first byte that is not.
bool ReadMessageText(const std::string* inlineText, const std::string* path, const char* what, std::string* text,
                     std::string* fault);
