// The files of the command-line personaliser, alike on Linux and Windows:
// paths are UTF-8 text on both, and a file is only ever replaced whole.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

class CByteSink;

enum PathKind { kPathMissing, kPathFile, kPathFolder, kPathOther };

PathKind KindOfPath(const std::string& path);

// Reads a whole file, or standard input for "-", of at most limit bytes.
// False, with *fault naming the file and the reason, otherwise.
bool ReadWholeFile(const std::string& path, uint32_t limit, std::vector<uint8_t>* bytes, std::string* fault);

// How a path is named to the user: "standard input" for "-".
std::string ShownPath(const std::string& path);

// True when both paths name one existing file (also through other
// spellings or links).
bool IsSameFile(const std::string& first, const std::string& second);

// The number of names (hard links) of an existing file; 1 when unknown.
unsigned NameCount(const std::string& path);

// The file a path names once symbolic links are followed: the path itself
// when it is no link or does not exist. False, with *fault, for a link that
// leads nowhere.
bool FollowLinks(const std::string& path, std::string* target, std::string* fault);

// Makes a folder and every missing folder above it.
bool MakeFolders(const std::string& path, std::string* fault);

std::string JoinPath(const std::string& folder, const std::string& name);

// Writes the content into the sink; false when it could not be made whole.
typedef bool (*ContentWriter)(CByteSink* sink, void* context);

// Why a file could not be written, and whether every later file written
// into the same folder would fail the same way (no space, no permission, a
// file-size limit).
struct FileFault {
    std::string text;
    bool lasting = false;
};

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

// From now on an interrupt (Ctrl+C, and on Linux SIGTERM, SIGHUP and
// SIGPIPE; on Windows also closing the console) first removes the temporary
// files being written, and a file-size limit makes a write fail instead of
// ending the program.
void RemoveTemporaryOnInterrupt();
