#include "base/mapped_file.h"

CMappedFile::CMappedFile() : m_file(INVALID_HANDLE_VALUE), m_mapping(nullptr), m_view(nullptr), m_size(0) {}

CMappedFile::~CMappedFile()
{
    Close();
}

void CMappedFile::Close()
{
    if (m_view != nullptr)
        UnmapViewOfFile(m_view);
    m_view = nullptr;
    m_size = 0;
    if (m_mapping != nullptr)
        CloseHandle(m_mapping);
    m_mapping = nullptr;
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

MapOutcome CMappedFile::Open(const wchar_t* path)
{
    Close();
    // Missing, a folder or a bad name: nothing to wait for.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return kNotMappable;
    // A running program shares its file for reading; a writer does not.
    m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? kMapBusy : kNotMappable;
    }
    DWORD high = 0;
    DWORD low = GetFileSize(m_file, &high);
    // An empty file cannot be mapped, and an executable never reaches 2 GB.
    bool usable = !(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && high == 0 && low != 0 &&
                  low <= 0x7FFFFFFFu;
    if (usable)
        m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_mapping != nullptr)
        m_view = static_cast<const uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
    if (m_view == nullptr) {
        Close();
        return kNotMappable;
    }
    m_size = low;
    return kMapped;
}
