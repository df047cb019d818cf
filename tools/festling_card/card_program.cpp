/*
 * CCardProgram holds one program file: Load reads its bytes, checks the MZ signature, parses them
 * into m_image and sorts the outcome into a ProgramKind. The message accessors and ShownText look
 * up the greeting's resources in that parsed image. WriteCopy replaces the message resources
 * inside m_image and hands the image to ReplaceFileWith with the static WriteImage as callback, so
 * the object that was edited is the one that gets written. CopyBytes and WriteCopy both change
 * m_image, so any later call sees the replaced message instead of the one read from disk.
 */
#include "card_program.h"

#include <string.h>

#include "card_files.h"
#include "file_replacement.h"
#include "message_text.h"
#include "personalise/exe_writer.h"
#include "personalise/message_resource.h"
#include "personalise/show_resources.h"

namespace {

// Far above any Festling program; the reader takes sizes below 4 GB.
const uint32_t kLargestProgram = 64u << 20;

} // namespace

// Path, tree and flag are reset first, so a failed load never leaves the previous file's image
// marked as parsed.
ProgramKind CCardProgram::Load(const std::string& path, std::string* fault)
{
    m_path = path;
    m_image.ReleaseTree();
    m_parsed = false;
    if (!ReadWholeFile(path, kLargestProgram, &m_bytes, fault))
        return kProgramUnreadable;
    // Fewer than two bytes, or no "MZ" at the start, is refused before the parser sees the data.
    if (m_bytes.size() < 2 || m_bytes[0] != 'M' || m_bytes[1] != 'Z') {
        *fault = path + " is not a Windows program";
        return kProgramNotWindows;
    }
    // Size() narrows to uint32_t; the 64 MB limit on reading keeps that narrowing lossless.
    if (!m_image.Parse(m_bytes.data(), Size())) {
        // The headers were read and name no resources: a program, not ours.
        bool headersRead = m_image.SectionCount() > 0;
        // A directory table too short to hold the resource entry counts the same as a resource
        // entry of zero.
        if (headersRead && (m_image.DirectoryCount() <= kResourceDirectoryIndex ||
                            m_image.OptionalField(m_image.DirectoryEntryAt(kResourceDirectoryIndex)) == 0)) {
            *fault = path + " is not a Festling program: it carries no resources";
            return kProgramOther;
        }
        *fault = path + " is damaged or not a Windows program of a known format: its headers or resources cannot be read";
        return kProgramDamaged;
    }
    // Set before the greeting and start-up checks, so a file those checks turn into kProgramOther
    // or kProgramDamaged can still have its resources listed.
    m_parsed = true;
    if (Message(nullptr) == nullptr) {
        *fault = path + " is not a Festling program: it carries no greeting message (MSGTEXT 101)";
        return kProgramOther;
    }
    // The program's own start-up check: a copy it would refuse to play is
    // no Festling program to copy.
    ProgramImageCheck check = CheckParsedProgram(m_image);
    if (check.fault != kProgramImageSound) {
        char reason[160];
        DescribeProgramImageCheck(check, reason, sizeof reason);
        *fault = path + " is damaged and would not play: " + reason;
        return kProgramDamaged;
    }
    return kProgramFestling;
}

const uint8_t* CCardProgram::Message(uint32_t* size) const
{
    return m_image.FindResourceData(kMessageResourceType, IntegerKey(kMessageResourceName), size);
}

const uint8_t* CCardProgram::UnicodeMessage(uint32_t* size) const
{
    return m_image.FindResourceData(kMessageUnicodeResourceType, IntegerKey(kMessageResourceName), size);
}

std::string CCardProgram::ShownText() const
{
    uint32_t size = 0, unicodeSize = 0;
    const uint8_t* bytes = Message(&size);
    const uint8_t* unicode = UnicodeMessage(&unicodeSize);
    return ShownMessage(bytes, size, unicode, unicodeSize);
}

bool CCardProgram::Encode(const std::string& text, StoredMessage* stored, std::string* fault) const
{
    if (UnicodeMessage(nullptr) != nullptr)
        return EncodeMessageForms(text, stored, fault);
    // A copy made before messages in any script has no room for a Unicode
    // form: its message keeps to Windows-1252.
    stored->unicode.clear();
    if (EncodeMessage(text, &stored->windows1252, fault))
        return true;
    // The Windows-1252 form has failed. A trial encoding into both forms decides whether to add
    // the hint, which is added only when the text would have fitted a file that has a Unicode
    // form; the trial's own fault text is discarded.
    std::string any;
    StoredMessage forms;
    if (EncodeMessageForms(text, &forms, &any))
        *fault += "; " + m_path + " was made before messages in any script (it has no " +
                  kMessageUnicodeResourceType + " 101), so write the message in Windows-1252 characters or "
                  "personalise a newer Festling program";
    return false;
}

const char* CCardProgram::CopyFault() const
{
    // null when the image already has the writer's layout; otherwise the parser's placement fault,
    // or a general reason when it gives none.
    if (m_image.HasWriterLayout())
        return nullptr;
    const char* placement = m_image.PlacementFault();
    return placement != nullptr ? placement : "its resource directory is not laid out as the program's writer rebuilds it";
}

bool CCardProgram::SameMessage(const std::string& stored) const
{
    uint32_t size = 0;
    const uint8_t* message = Message(&size);
    // Only the Windows-1252 resource is compared, byte for byte; the Unicode form is not checked.
    return message != nullptr && size == stored.size() && memcmp(message, stored.data(), size) == 0;
}

namespace {

// Collects the writer's output in a caller's vector; Put always succeeds, so a failure can only
// come from WriteExecutable itself.
class CMemorySink : public CByteSink {
public:
    explicit CMemorySink(std::vector<uint8_t>* bytes) : m_bytes(bytes) {}
    bool Put(const void* bytes, uint32_t count) override
    {
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        m_bytes->insert(m_bytes->end(), from, from + count);
        return true;
    }

private:
    std::vector<uint8_t>* m_bytes;
};

} // namespace

bool CCardProgram::CopyBytes(const std::string& stored, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    // Only the Windows-1252 resource is replaced, and it stays replaced in m_image after the bytes
    // are made.
    if (!m_image.ReplaceResourceData(kMessageResourceType, IntegerKey(kMessageResourceName),
                                     reinterpret_cast<const uint8_t*>(stored.data()),
                                     static_cast<uint32_t>(stored.size())))
        return false;
    CMemorySink sink(bytes);
    return WriteExecutable(&m_image, &sink);
}

bool CCardProgram::WriteImage(CByteSink* sink, void* image)
{
    // Matches ReplaceFileWith's callback shape: the pointer is the CPeImage that WriteCopy passes
    // as &m_image.
    return WriteExecutable(static_cast<CPeImage*>(image), sink);
}

bool CCardProgram::WriteCopy(const std::string& path, const StoredMessage& stored, CPendingReplacements* pending,
                             unsigned tag, FileFault* fault)
{
    // The Unicode form is emptied for a Windows-1252 message: no stale one stays.
    bool unicodeKept = UnicodeMessage(nullptr) != nullptr
                           ? m_image.ReplaceResourceData(kMessageUnicodeResourceType, IntegerKey(kMessageResourceName),
                                                         reinterpret_cast<const uint8_t*>(stored.unicode.data()),
                                                         static_cast<uint32_t>(stored.unicode.size()))
                           : stored.unicode.empty();
    // A file without a Unicode resource accepts only a Windows-1252 message, whose unicode form is
    // empty, because it has no resource to hold one.
    if (!unicodeKept ||
        !m_image.ReplaceResourceData(kMessageResourceType, IntegerKey(kMessageResourceName),
                                     reinterpret_cast<const uint8_t*>(stored.windows1252.data()),
                                     static_cast<uint32_t>(stored.windows1252.size()))) {
        fault->text = "cannot write " + path + ": the message could not be put into the copy";
        return false;
    }
    // m_path names the source program to ReplaceFileWith, whereas the web page, which is no
    // program, passes an empty string.
    return ReplaceFileWith(path, m_path, WriteImage, &m_image, pending, tag, fault);
}

bool CCardProgram::WriteMessage(const std::string& path, const std::string& text, CPendingReplacements* pending,
                                unsigned tag, FileFault* fault)
{
    // The entry point a batch uses: the text is encoded for this file, and Encode's fault text
    // goes straight into fault->text.
    StoredMessage stored;
    if (!Encode(text, &stored, &fault->text))
        return false;
    return WriteCopy(path, stored, pending, tag, fault);
}
