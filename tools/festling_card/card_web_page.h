// The web edition's page that festling-card carries, and the files it
// writes from it: the same page with another greeting message in its place
// (the festling-message attribute the page reads).
#pragma once
#include <stddef.h>

#include <string>

#include "copy_writer.h"

class CByteSink;

class CCardWebPage : public CCopyWriter {
public:
    // Finds the message's place in the page built into festling-card. False,
    // with *fault, when the page holds no such place (a build gone wrong).
    bool Load(std::string* fault);

    // The page with the message, UTF-8 text with LF line ends, in its place.
    std::string WithMessage(const std::string& message) const;

    const char* Extension() const override { return ".html"; }
    const char* Noun() const override { return "page"; }
    const char* PluralNoun() const override { return "pages"; }
    const std::string& Source() const override { return m_source; }
    bool WriteMessage(const std::string& path, const std::string& text, CPendingReplacements* pending, unsigned tag,
                      FileFault* fault) override;

private:
    static bool WritePage(CByteSink* sink, void* page);

    size_t m_valueStart = 0; // the attribute's text: from here
    size_t m_valueEnd = 0;   // to before here
    std::string m_source;    // none: the page is festling-card's own
};
