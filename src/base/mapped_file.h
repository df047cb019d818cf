// A file mapped read-only, with one owner for its handle, its mapping and its
// view: every reader of a program file goes through it, and each of them is
// closed on every return path.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/unique_handle.h"

enum MapOutcome {
    kMapped,       // the whole file is readable through Bytes()
    kNotMappable,  // missing, a folder, a bad name, empty, 2 GB or more, or no mapping could be made
    kMapBusy,      // another process holds the file so that it cannot be read now
};

class CMappedFile {
public:
    CMappedFile();
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Closes what was open, then opens and maps path. Others may go on
    // reading, renaming or deleting the file while it is mapped; a writer
    // that holds it makes the outcome kMapBusy.
    MapOutcome Open(const wchar_t* path);
    void Close();

    // The file's bytes while it is mapped, null otherwise.
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(m_view.Get()); }
    uint32_t Size() const { return m_size; }

private:
    // Closed in the reverse order of opening: the view, the mapping, the file.
    COwnedKernelHandle m_file;
    COwnedKernelHandle m_mapping;
    COwnedFileView m_view;
    uint32_t m_size;
};
