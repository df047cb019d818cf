#include "file_replacement.h"

#include <errno.h>
#include <stdio.h>

#include "card_files.h"
#include "interrupt_cleanup.h"
#include "personalise/exe_writer.h"
#include "sibling_file.h"
#include "system_errors.h"
#include "system_paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Each pending replacement holds a slot, and one is left for the file being
// written.
const size_t kMostPending = kTemporarySlots - 1;

// Writes through a stream; the stream's own buffer gathers the writer's
// many small records.
class CStreamSink : public CByteSink {
public:
    explicit CStreamSink(FILE* stream) : m_stream(stream), m_error(0) {}
    bool Put(const void* bytes, uint32_t count) override
    {
        // An interrupt on Windows waits for this write to be abandoned.
        if (InterruptedNow()) {
            m_error = EINTR;
            return false;
        }
        if (count == 0 || fwrite(bytes, 1, count, m_stream) == count)
            return true;
        m_error = errno;
        return false;
    }
    // The reason the last write failed, or 0.
    int Error() const { return m_error; }

private:
    FILE* m_stream;
    int m_error;
};

} // namespace

bool ReplaceFileWith(const std::string& path, const std::string& modelPath, ContentWriter write, void* context,
                     CPendingReplacements* pending, unsigned tag, FileFault* fault)
{
    bool replacing = KindOfPath(path) != kPathMissing;
#ifdef _WIN32
    // Windows has no sync of a whole volume for an ordinary user: each
    // replacement goes to the disk itself.
    pending = nullptr;
#endif
    CSiblingFile file;
    if (!file.Create(FolderOf(path), replacing ? path : modelPath, replacing, fault))
        return false;
    static char buffer[1 << 16];
    setvbuf(file.Stream(), buffer, _IOFBF, sizeof buffer);
    CStreamSink sink(file.Stream());
    bool written = write(&sink, context);
    // A replaced file must not turn up empty after a crash of the system:
    // the new content reaches the disk before the rename (for a batch, in
    // the one sync of its pending replacements). A new file replaces
    // nothing and needs no sync.
    bool waits = replacing && pending != nullptr;
    int error = file.Close(replacing && !waits);
    if (written && error == 0) {
        if (waits) {
            pending->m_entries.push_back({file.Release(), tag, path});
            return true;
        }
        if (file.MoveOver(path, &fault->text))
            return true;
    } else {
        if (sink.Error() != 0)
            error = sink.Error();
        fault->text = "cannot write " + path + ": " +
                      (error != 0 ? ErrnoText(error) : std::string("the program's writer refused the copy"));
        fault->lasting = IsLastingErrno(error);
    }
    file.Remove();
    return false;
}

CPendingReplacements::~CPendingReplacements()
{
    for (const Entry& entry : m_entries)
        RemoveSlot(entry.slot);
}

bool CPendingReplacements::Full() const
{
    return m_entries.size() >= kMostPending;
}

bool CPendingReplacements::Complete(std::vector<Failure>* failures)
{
    if (m_entries.empty())
        return true;
    std::string syncFault;
#ifndef _WIN32
    // Every pending file lies in a folder of its own path; one sync of each
    // file system they are on puts them all on the disk.
    std::vector<std::string> synced;
    for (const Entry& entry : m_entries) {
        std::string folder = FolderOf(entry.path);
        bool done = false;
        for (const std::string& other : synced)
            done = done || other == folder;
        if (done)
            continue;
        int descriptor = open(folder.c_str(), O_RDONLY);
        if (descriptor < 0 || syncfs(descriptor) != 0)
            syncFault = "cannot write the copies in " + folder + " to the disk: " + ErrnoText(errno);
        if (descriptor >= 0)
            close(descriptor);
        synced.push_back(folder);
    }
#endif
    bool ok = true;
    for (const Entry& entry : m_entries) {
        std::string fault = syncFault;
        if (fault.empty() && MoveSlotOver(entry.slot, entry.path, &fault))
            continue;
        RemoveSlot(entry.slot);
        failures->push_back({entry.tag, fault});
        ok = false;
    }
    m_entries.clear();
    return ok;
}
