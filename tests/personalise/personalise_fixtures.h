// Shared by the personalise tests: the real festling.exe as the build left
// it (after the resource layout step), memory sinks, and guarded buffers
// that end at an inaccessible page so that any read past the end faults.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/le_bytes.h"
#include "personalise/exe_writer.h"
#include "personalise/pe_image.h"

typedef std::vector<uint8_t> Bytes;

// The tests hold paths in UTF-8, so that a name in any script reads as it
// stands; the program's functions take them in UTF-16.
inline std::wstring W(const std::string& utf8)
{
    std::wstring wide(utf8.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                                     static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length : 0);
    return wide;
}

inline std::string U8(const std::wstring& wide)
{
    std::string utf8(wide.size() * 3 + 1, '\0');
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0],
                                     static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(length > 0 ? length : 0);
    return utf8;
}

// build/win/tests/personalise_tests.exe -> build/win/festling.exe
inline std::string FestlingExePath()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string own = U8(std::wstring(path, length));
    std::string folder = own.substr(0, own.find_last_of("\\/"));
    return folder.substr(0, folder.find_last_of("\\/")) + "\\festling.exe";
}

inline Bytes ReadBytes(const std::string& path)
{
    Bytes bytes;
    FILE* f = _wfopen(W(path).c_str(), L"rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

inline bool WriteBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = _wfopen(W(path).c_str(), L"wb");
    if (f == nullptr)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

inline Bytes FestlingExe()
{
    static Bytes bytes = ReadBytes(FestlingExePath());
    return bytes;
}

inline std::string TempFolder()
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return U8(folder);
}

// A fresh empty folder under the temporary folder.
inline std::string MakeScratchFolder(const char* name)
{
    std::string folder = TempFolder() + name + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryW(W(folder).c_str(), nullptr);
    return folder;
}

inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(U8(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

inline void RemoveFolder(const std::string& folder)
{
    for (const std::string& name : FilesIn(folder))
        DeleteFileW(W(folder + name).c_str());
    RemoveDirectoryW(W(folder).c_str());
}

class CMemorySink : public CByteSink {
public:
    bool Put(const void* bytes, uint32_t count) override
    {
        const uint8_t* at = static_cast<const uint8_t*>(bytes);
        written.insert(written.end(), at, at + count);
        ++puts;
        return true;
    }
    Bytes written;
    int puts = 0;
};

// Copies bytes so that they end exactly where an inaccessible page begins.
class CGuardedBytes {
public:
    explicit CGuardedBytes(const Bytes& bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        DWORD page = info.dwPageSize;
        m_span = (bytes.size() + page - 1) / page * page + page;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, m_span, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(m_base + m_span - page, page, PAGE_NOACCESS, &old);
        m_data = m_base + m_span - page - bytes.size();
        if (!bytes.empty())
            memcpy(m_data, bytes.data(), bytes.size());
        m_size = static_cast<uint32_t>(bytes.size());
    }
    ~CGuardedBytes() { VirtualFree(m_base, 0, MEM_RELEASE); }
    const uint8_t* data() const { return m_data; }
    uint32_t size() const { return m_size; }

private:
    uint8_t* m_base;
    uint8_t* m_data;
    size_t m_span;
    uint32_t m_size;
};

// What a loader relies on in a written file, checked from its bytes.
inline std::string LoaderInconsistencies(const Bytes& file)
{
    CPeImage image;
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return "does not parse";
    if (!image.HasWriterLayout())
        return "not in the writer's layout";
    PeSection resources = image.Section(image.ResourceSection());
    uint32_t sectionAlignment = image.OptionalField(kOptSectionAlignment);
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    uint32_t directorySize = image.OptionalField(image.DirectoryEntryAt(kResourceDirectoryIndex) + 4);
    std::string problems;
    if (image.OptionalField(kOptSizeOfImage) != AlignUp(resources.VirtualAddress + resources.VirtualSize, sectionAlignment))
        problems += "SizeOfImage; ";
    if (directorySize != resources.VirtualSize)
        problems += "resource directory size; ";
    if (resources.SizeOfRawData % fileAlignment != 0 || resources.SizeOfRawData < resources.VirtualSize ||
        resources.SizeOfRawData - resources.VirtualSize >= fileAlignment)
        problems += "SizeOfRawData; ";
    if (image.DirectorySize() + image.StoredDataTotal() != resources.VirtualSize)
        problems += "VirtualSize; ";
    return problems;
}

// The program with its optional header rewritten into the other format
// (PE32 <-> PE32+), every field kept, the section table moved along and the
// header padding after it taking up the difference: the real resources in a
// file of the other edition's format. It does not run; the reader, writer
// and checks need only its headers and resources. Empty when the headers
// leave no room.
inline Bytes InOtherFormat(const Bytes& file)
{
    CPeImage image;
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return Bytes();
    const PeFormat& from = image.IsPe32Plus() ? kPe32Plus : kPe32;
    const PeFormat& to = image.IsPe32Plus() ? kPe32 : kPe32Plus;
    uint32_t at = image.OptionalHeaderOffset();
    const uint8_t* in = file.data() + at;
    uint8_t out[kLargestOptionalHeaderSize] = {};
    memcpy(out, in, 24); // magic to BaseOfCode
    Write16(out + kOptMagic, to.magic);
    // ImageBase: 4 bytes after BaseOfData in PE32, 8 bytes in PE32+.
    uint32_t imageBase = image.IsPe32Plus() ? Read32(in + 24) : Read32(in + 28);
    if (to.magic == kPe32Plus.magic)
        Write32(out + 24, imageBase);
    else
        Write32(out + 28, imageBase);
    memcpy(out + 32, in + 32, 40); // SectionAlignment to DllCharacteristics
    uint32_t fromWidth = from.magic == kPe32Plus.magic ? 8 : 4, toWidth = 12 - fromWidth;
    for (uint32_t i = 0; i < 4; ++i) // stack and heap reserve and commit
        Write32(out + 72 + toWidth * i, Read32(in + 72 + fromWidth * i));
    memcpy(out + to.numberOfRvaAndSizesAt - 4, in + from.numberOfRvaAndSizesAt - 4, 8 + 8 * 16);

    uint32_t tableSize = kSectionHeaderSize * image.SectionCount();
    uint32_t tableEnd = image.SectionTableOffset() + tableSize;
    Bytes result(file.begin(), file.begin() + at);
    Write16(result.data() + at - 4, to.optionalHeaderSize);
    Write16(result.data() + at - 20, to.magic == kPe32Plus.magic ? 0x8664 : 0x14C); // Machine
    result.insert(result.end(), out, out + to.optionalHeaderSize);
    result.insert(result.end(), file.begin() + image.SectionTableOffset(), file.begin() + tableEnd);
    if (to.optionalHeaderSize > from.optionalHeaderSize) {
        uint32_t grow = to.optionalHeaderSize - from.optionalHeaderSize;
        for (uint32_t i = 0; i < grow; ++i)
            if (file[tableEnd + i] != 0)
                return Bytes();
        result.insert(result.end(), file.begin() + tableEnd + grow, file.end());
    } else {
        result.resize(result.size() + (from.optionalHeaderSize - to.optionalHeaderSize), 0);
        result.insert(result.end(), file.begin() + tableEnd, file.end());
    }
    return result;
}

// The program in both formats: this edition's own file, then the other's.
inline std::vector<Bytes> FestlingExeInBothFormats()
{
    Bytes own = FestlingExe();
    return {own, InOtherFormat(own)};
}
