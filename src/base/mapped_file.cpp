#include "base/mapped_file.h"

CMappedFile::CMappedFile() : m_size(0) {}

void CMappedFile::Close()
{
    m_view.Reset();
    m_size = 0;
    m_mapping.Reset();
    m_file.Reset();
}

MapOutcome CMappedFile::Open(const wchar_t* path)
{
    Close();
    // Missing, a folder or a bad name: nothing to wait for.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return kNotMappable;
    // A running program shares its file for reading; a writer does not.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? kMapBusy : kNotMappable;
    }
    m_file.Reset(file);
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // An empty file cannot be mapped, and an executable never reaches 2 GB.
    bool usable = !(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && high == 0 && low != 0 &&
                  low <= 0x7FFFFFFFu;
    if (usable)
        m_mapping.Reset(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (m_mapping.Get() != nullptr)
        m_view.Reset(MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (m_view.Get() == nullptr) {
        Close();
        return kNotMappable;
    }
    m_size = low;
    return kMapped;
}
