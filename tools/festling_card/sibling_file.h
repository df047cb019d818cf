// The temporary file a replacement is written to, beside the file it
// replaces.
#pragma once
#include <stdio.h>

#include <string>

#include "file_fault.h"

// A new file in the folder of the file it is to replace, written and then
// renamed over it. Known to the interrupt while it exists.
class CSiblingFile {
public:
    CSiblingFile() : m_stream(nullptr), m_slot(-1) {}

    // Makes the file with the permissions of permissionsFrom, less the
    // umask unless keepPermissions. False, with *fault, when it cannot be
    // made.
    bool Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                FileFault* fault);
    FILE* Stream() const { return m_stream; }
    // Flushes and closes the stream, first to the disk when asked; returns
    // the errno of the first failure, or 0.
    int Close(bool toDisk);
    bool MoveOver(const std::string& path, std::string* fault);
    // Closes and removes the file.
    void Remove();
    // Leaves the closed file, still known to the interrupt, to the caller.
    int Release();

private:
    FILE* m_stream;
    int m_slot;
};
