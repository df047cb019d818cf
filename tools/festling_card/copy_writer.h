// What a batch writes for each row of its list: a copy of a Festling
// program or a web page, each carrying the row's message.
#pragma once
#include <string>

#include "file_replacement.h"

class CCopyWriter {
public:
    // The ending of the files written (".exe", ".html"), added to a name
    // from the list that lacks it.
    virtual const char* Extension() const = 0;
    // What one file written is called, and many ("copy", "copies"), in
    // what the command says of them.
    virtual const char* Noun() const = 0;
    virtual const char* PluralNoun() const = 0;
    // The file the copies are made from, which none may replace; empty when
    // they come from festling-card itself.
    virtual const std::string& Source() const = 0;
    // Checks the message (UTF-8 text) and writes the file that carries it at
    // path, as ReplaceFileWith does. False, with *fault, for a message that
    // cannot be carried or a file that cannot be written.
    virtual bool WriteMessage(const std::string& path, const std::string& text, CPendingReplacements* pending,
                              unsigned tag, FileFault* fault) = 0;

protected:
    ~CCopyWriter() {}
};
