// A Festling program read into memory and opened with the program's own
// executable reader; its copies are written by the program's own writer.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "file_replacement.h"
#include "copy_writer.h"
#include "message_text.h"
#include "personalise/exe_writer.h"
#include "personalise/pe_image.h"

enum ProgramKind {
    kProgramUnreadable,     // the file cannot be read
    kProgramNotWindows,     // no Windows program at all
    kProgramDamaged,        // its headers or resource directory cannot be read, or the show's
                            // resources do not decode (the image stays open for showing)
    kProgramOther,          // a sound program without the greeting message
    kProgramFestling,       // carries the greeting message
};

class CCardProgram : public CCopyWriter {
public:
    // Reads and opens the file. Anything but kProgramFestling comes with a
    // one-line *fault that names the file.
    ProgramKind Load(const std::string& path, std::string* fault);

    const CPeImage& Image() const { return m_image; }
    // True when the reader opened the file (its resources can be listed).
    bool Parsed() const { return m_parsed; }
    const std::string& Path() const { return m_path; }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
    // The message as the file carries it: its Windows-1252 form, and its
    // Unicode form (null in a copy made before messages in any script;
    // empty when the Windows-1252 form is the message).
    const uint8_t* Message(uint32_t* size) const;
    const uint8_t* UnicodeMessage(uint32_t* size) const;
    // The message as the program shows it, UTF-8 with LF line ends.
    std::string ShownText() const;
    // The stored forms of text for this file; a copy made before messages in
    // any script takes Windows-1252 text only, and *fault says so.
    bool Encode(const std::string& text, StoredMessage* stored, std::string* fault) const;
    // Why the program's writer cannot write copies of this file, or null.
    const char* CopyFault() const;
    // The file's bytes as read.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // True when the file carries this message (in its stored form).
    bool SameMessage(const std::string& stored) const;
    // The bytes of a copy that carries the message (in its stored form), as
    // WriteCopy would write them.
    bool CopyBytes(const std::string& stored, std::vector<uint8_t>* bytes);

    // Writes a copy that carries the message (in its stored form) at path,
    // through a temporary file in its folder (see ReplaceFileWith for
    // pending and tag; pending may be null).
    bool WriteCopy(const std::string& path, const StoredMessage& stored, CPendingReplacements* pending, unsigned tag,
                   FileFault* fault);

    // A batch's copies: the message stored as the message dialog stores it.
    const char* Extension() const override { return ".exe"; }
    const char* Noun() const override { return "copy"; }
    const char* PluralNoun() const override { return "copies"; }
    const std::string& Source() const override { return m_path; }
    bool WriteMessage(const std::string& path, const std::string& text, CPendingReplacements* pending, unsigned tag,
                      FileFault* fault) override;

private:
    static bool WriteImage(CByteSink* sink, void* image);

    std::string m_path;
    std::vector<uint8_t> m_bytes;
    CPeImage m_image;
    bool m_parsed = false;
};
