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

// True when both paths name one existing file (also through other
// spellings or links).
bool IsSameFile(const std::string& first, const std::string& second);

// Makes a folder whose parent exists.
bool MakeFolder(const std::string& path, std::string* fault);

std::string JoinPath(const std::string& folder, const std::string& name);

// Writes the content into the sink; false when it could not be made whole.
typedef bool (*ContentWriter)(CByteSink* sink, void* context);

// Writes a file at path through a new temporary file in the same folder that
// is renamed over path once it is complete and on disk, so that a failure
// leaves whatever was at path as it was and no temporary file behind. The
// file keeps the permissions of the file it replaces; a new one takes those
// of modelPath.
bool ReplaceFileWith(const std::string& path, const std::string& modelPath, ContentWriter write, void* context,
                     std::string* fault);

// From now on an interrupt (Ctrl+C) first removes the temporary file that
// ReplaceFileWith is writing.
void RemoveTemporaryOnInterrupt();
