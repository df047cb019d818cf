// How festling-card writes a file: whole, in place of what was there, or
// not at all.
#pragma once
#include <string>
#include <vector>

#include "file_fault.h"

class CByteSink;

// Writes the content into the sink; false when it could not be made whole.
typedef bool (*ContentWriter)(CByteSink* sink, void* context);

class CPendingReplacements;

// Writes a file at path through a new temporary file in the same folder that
// is renamed over path once it is complete and on disk, so that a failure
// leaves whatever was at path as it was and no temporary file behind. A new
// file takes the permissions of modelPath less the umask (as cp makes one),
// or with an empty modelPath those of any new file (0666 less the umask); a
// replaced file keeps its own. With pending, a file that replaces another
// waits there, complete, for the one sync of CPendingReplacements::Complete
// before it is renamed; otherwise each replacement reaches the disk itself.
bool ReplaceFileWith(const std::string& path, const std::string& modelPath, ContentWriter write, void* context,
                     CPendingReplacements* pending, unsigned tag, FileFault* fault);

// Replacements written but not yet in place (Linux): one sync of the file
// system puts them all on disk before they are renamed, instead of a sync
// for each. The destructor removes those not completed.
class CPendingReplacements {
public:
    CPendingReplacements() {}
    ~CPendingReplacements();
    CPendingReplacements(const CPendingReplacements&) = delete;
    CPendingReplacements& operator=(const CPendingReplacements&) = delete;

    struct Failure {
        unsigned tag;
        std::string fault;
    };
    // Syncs once and renames every pending file over its path. False, with
    // the tag and fault of each that was not put in place, when any failed.
    bool Complete(std::vector<Failure>* failures);
    // True when no more may wait: each waits beside the file it replaces,
    // taking room on the disk and a place in the interrupt's list.
    bool Full() const;

private:
    friend bool ReplaceFileWith(const std::string&, const std::string&, ContentWriter, void*, CPendingReplacements*,
                                unsigned, FileFault*);
    struct Entry {
        int slot;
        unsigned tag;
        std::string path;
    };
    std::vector<Entry> m_entries;
};
