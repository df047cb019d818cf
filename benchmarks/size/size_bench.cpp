// Prints the size of festling.exe, of each of its sections and of the
// resources it carries. The 32-bit edition, the one people send, is held
// against the 192 KiB a greeting sent by mail may weigh; the 64-bit one is
// only measured. The figures count only for the whole program: the file must
// be a PE32 or PE32+ image whose sections fill it, holding every picture, the
// palette, the tune, the cursors, the dialogs and the message.
// size_bench PROGRAM [OTHER_EDITION]: the second file is measured when built.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

// 196,608 bytes, held only against the whole file of the 32-bit edition.
const DWORD kGoalBytes = 192 * 1024;

// Inserts a comma every three digits from the right: for 196608 the loop starts at i = 3 and gives
// "196,608"; it stops before i reaches 0, so 999 gets no leading comma.
std::string Grouped(unsigned long value)
{
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// False when the file cannot be opened, its size cannot be read, or fewer bytes arrive than the
// size said.
bool ReadWholeFile(const char* path, std::vector<unsigned char>* bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    DWORD got = 0;
    bytes->resize(size);
    bool ok = size != INVALID_FILE_SIZE && ReadFile(file, bytes->data(), size, &got, nullptr) && got == size;
    CloseHandle(file);
    return ok;
}

struct Section {
    // Nine bytes, so an eight-byte section name with no terminator still prints as a string; the
    // zeroing of s below supplies the last NUL.
    char name[9];
    DWORD rawOffset, rawSize, virtualSize;
};

// The image's sections and its edition (32 or 64), or an empty list (and a
// message) when the bytes are not a Windows program of either edition whose
// sections lie inside the file.
std::vector<Section> ReadSections(const std::vector<unsigned char>& bytes, DWORD* headerBytes, int* edition)
{
    std::vector<Section> sections;
    const size_t size = bytes.size();
    if (size < sizeof(IMAGE_DOS_HEADER)) {
        fprintf(stderr, "too short for a program\n");
        return sections;
    }
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, bytes.data(), sizeof dos);
    // The 32-bit layout is read even for PE32+; the header check below needs only its first
    // fields, which both layouts share.
    IMAGE_NT_HEADERS32 nt;
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0 ||
        static_cast<size_t>(dos.e_lfanew) + sizeof nt > size) {
        fprintf(stderr, "no PE header\n");
        return sections;
    }
    memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    // The fields read here sit at the same places in PE32 and PE32+.
    bool pe32 = nt.FileHeader.Machine == IMAGE_FILE_MACHINE_I386 &&
                nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    // Machine and magic must agree: an x86-64 machine with a PE32 magic is rejected, like any
    // other pairing.
    bool pe32Plus = nt.FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64 &&
                    nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    if (nt.Signature != IMAGE_NT_SIGNATURE || (!pe32 && !pe32Plus)) {
        fprintf(stderr, "neither a PE32 image for i386 nor a PE32+ image for x86-64\n");
        return sections;
    }
    *edition = pe32 ? 32 : 64;
    // The section table follows the optional header, whose length the file header gives: e_lfanew
    // plus the signature and file header, plus SizeOfOptionalHeader.
    size_t table = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                   nt.FileHeader.SizeOfOptionalHeader;
    size_t count = nt.FileHeader.NumberOfSections;
    // A program with no sections is refused as well as a table that runs past the end of the
    // bytes.
    if (count == 0 || table + count * sizeof(IMAGE_SECTION_HEADER) > size) {
        fprintf(stderr, "the section table lies outside the file\n");
        return sections;
    }
    *headerBytes = nt.OptionalHeader.SizeOfHeaders;
    for (size_t i = 0; i < count; ++i) {
        IMAGE_SECTION_HEADER header;
        memcpy(&header, bytes.data() + table + i * sizeof header, sizeof header);
        Section s = {};
        memcpy(s.name, header.Name, 8);
        s.rawOffset = header.PointerToRawData;
        s.rawSize = header.SizeOfRawData;
        s.virtualSize = header.Misc.VirtualSize;
        // Sections with no raw data, such as uninitialised data, are not checked; the comparison
        // subtracts the offset from the size rather than adding the two, so the sum cannot wrap.
        if (s.rawSize != 0 && (s.rawOffset > size || s.rawSize > size - s.rawOffset)) {
            fprintf(stderr, "section %s lies outside the file\n", s.name);
            // One bad section empties the whole list, which the caller takes as "not a program".
            return {};
        }
        sections.push_back(s);
    }
    return sections;
}

// One resource the program must carry, with the word used when it is missing.
struct Needed {
    const char* type;
    const char* name;
    const char* what;
};

std::string ResourceName(const char* name)
{
    // Integer IDs become decimal text, e.g. MAKEINTRESOURCEA(300) gives "300" and RT_GROUP_CURSOR
    // gives "12"; named ones are copied as they are.
    return IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
}

const char* TypeLabel(const std::string& type)
{
    // Words for the standard numeric types; any other type, such as "FIG", is printed under its
    // own name.
    static const std::map<std::string, const char*> labels = {
        {"1", "cursor images"}, {"3", "icon images"}, {"5", "dialogs"}, {"12", "cursor groups"},
        {"14", "icon groups"}, {"16", "version"}, {"24", "manifest"}};
    auto found = labels.find(type);
    // The fallback points into the caller's string, so it is valid only while that string lives,
    // here the key of the totals map.
    return found != labels.end() ? found->second : type.c_str();
}

// Per-type tally: number of resources and their summed bytes.
struct TypeTotal {
    int count = 0;
    DWORD bytes = 0;
};

// Called once per resource name; param is the totals map, keyed by the type's text. A resource
// that cannot be found still counts, with zero bytes, and TRUE keeps enumeration going.
BOOL CALLBACK AddName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    HRSRC info = FindResourceA(module, name, type);
    TypeTotal& total = (*reinterpret_cast<std::map<std::string, TypeTotal>*>(param))[ResourceName(type)];
    ++total.count;
    total.bytes += info ? SizeofResource(module, info) : 0;
    return TRUE;
}

// Walks every name of one type into the same map.
BOOL CALLBACK AddType(HMODULE module, LPSTR type, LONG_PTR param)
{
    EnumResourceNamesA(module, type, AddName, param);
    return TRUE;
}

// Prints the figures of one program; false when it is not a whole program.
bool Measure(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, &bytes)) {
        fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    DWORD headerBytes = 0;
    int edition = 0;
    std::vector<Section> sections = ReadSections(bytes, &headerBytes, &edition);
    if (sections.empty())
        return false;

    // Everything the program shows or uses must be inside: a size without
    // it would flatter.
    const Needed needed[] = {
        {"FIG", MAKEINTRESOURCEA(300), "picture"}, {"FIG", MAKEINTRESOURCEA(301), "picture"},
        {"FIG", MAKEINTRESOURCEA(302), "picture"}, {"FIG", MAKEINTRESOURCEA(303), "picture"},
        {"FIG", MAKEINTRESOURCEA(304), "picture"}, {"FIG", MAKEINTRESOURCEA(305), "picture"},
        {"FIG", MAKEINTRESOURCEA(306), "picture"}, {"FIG", MAKEINTRESOURCEA(307), "picture"},
        {"FIG", MAKEINTRESOURCEA(308), "picture"}, {"FIG", MAKEINTRESOURCEA(309), "picture"},
        {"FIG", MAKEINTRESOURCEA(310), "picture"}, {"FIG", MAKEINTRESOURCEA(311), "picture"},
        {"FIG", MAKEINTRESOURCEA(312), "picture"}, {"FIG", MAKEINTRESOURCEA(313), "picture"},
        {"FIG", MAKEINTRESOURCEA(314), "picture"}, {"FIG", MAKEINTRESOURCEA(350), "picture"},
        {"FIG", MAKEINTRESOURCEA(351), "picture"}, {"FIG", MAKEINTRESOURCEA(1200), "picture"},
        {"FIG", MAKEINTRESOURCEA(1201), "picture"}, {"DIB", "IDB_PAL", "palette"},
        {"MIDI", "IDM_MUSIC", "tune"}, {RT_GROUP_CURSOR, MAKEINTRESOURCEA(100), "cursor"},
        {RT_GROUP_CURSOR, MAKEINTRESOURCEA(102), "cursor"}, {RT_GROUP_CURSOR, MAKEINTRESOURCEA(103), "cursor"},
        {RT_GROUP_ICON, MAKEINTRESOURCEA(100), "icon"}, {RT_DIALOG, MAKEINTRESOURCEA(107), "dialog"},
        {RT_DIALOG, MAKEINTRESOURCEA(109), "dialog"}, {"MSGTEXT", MAKEINTRESOURCEA(101), "message"},
        {"CONFIG", MAKEINTRESOURCEA(1200), "link code"},
    };
    // Loaded as a data file so its resources can be looked up without running any of its code.
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        fprintf(stderr, "%s does not load as a module\n", path);
        return false;
    }
    // Every missing resource is reported before failing, so one run lists them all.
    int missing = 0;
    for (const Needed& n : needed) {
        HRSRC info = FindResourceA(module, n.name, n.type);
        if (info == nullptr || SizeofResource(module, info) == 0) {
            fprintf(stderr, "the %s %s %s is missing\n", n.what, ResourceName(n.type).c_str(),
                    ResourceName(n.name).c_str());
            ++missing;
        }
    }
    std::map<std::string, TypeTotal> totals;
    // Gathered while the module is still loaded; the totals are plain copies, so they outlast
    // FreeLibrary.
    EnumResourceTypesA(module, AddType, reinterpret_cast<LONG_PTR>(&totals));
    FreeLibrary(module);
    // Only now, after the module is freed, does a missing resource end the measurement.
    if (missing != 0)
        return false;

    DWORD fileSize = static_cast<DWORD>(bytes.size());
    // Headers plus each section's raw size; whatever the file holds beyond these, such as data
    // after the last section, is shown as "(other)".
    DWORD accounted = headerBytes;
    printf("%s (%d-bit edition): %s bytes\n", path, edition, Grouped(fileSize).c_str());
    printf("  %-10s %10s %10s\n", "section", "in file", "in memory");
    printf("  %-10s %10s\n", "(headers)", Grouped(headerBytes).c_str());
    for (const Section& s : sections) {
        printf("  %-10s %10s %10s\n", s.name, Grouped(s.rawSize).c_str(), Grouped(s.virtualSize).c_str());
        accounted += s.rawSize;
    }
    if (accounted != fileSize)
        printf("  %-10s %10s\n", "(other)", Grouped(fileSize - accounted).c_str());
    printf("  resources carried:\n");
    for (const auto& t : totals)
        printf("    %-14s %3d %10s bytes\n", TypeLabel(t.first), t.second.count, Grouped(t.second.bytes).c_str());
    // Only the 32-bit edition is judged; the 64-bit one is printed with no verdict.
    if (edition != 32)
        printf("no goal for the 64-bit edition: people send the 32-bit one\n");
    else if (fileSize <= kGoalBytes)
        printf("goal %s bytes: met, %s to spare\n", Grouped(kGoalBytes).c_str(), Grouped(kGoalBytes - fileSize).c_str());
    else
        printf("goal %s bytes: missed by %s\n", Grouped(kGoalBytes).c_str(), Grouped(fileSize - kGoalBytes).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The first program is required and any failure exits 1; festling.exe is the default.
    if (!Measure(argc > 1 ? argv[1] : "festling.exe"))
        return 1;
    if (argc > 2) {
        // A second path that does not exist is not an error: the run still exits 0.
        if (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) {
            printf("\n(the other edition, %s, is not built)\n", argv[2]);
            return 0;
        }
        printf("\n");
        if (!Measure(argv[2]))
            return 1;
    }
    return 0;
}
