/*
 * Decides whether a file is a playable copy of the program, and whether the running module's
 * resources match its own file. CheckProgramFile maps the file and passes its bytes to
 * IsProgramImage. WaitForProgramFile repeats that check every 100 ms while another process holds
 * the file, until the time limit runs out. OwnResourcesArePlayable maps the module's own file with
 * the same kind of retry and parses it as a PE image. For each show resource it then compares the
 * bytes found in the file with those the platform's resource lookup returns from the loaded
 * module.
 */
#include "personalise/program_check.h"

#include <string.h>

#include "base/mapped_file.h"
#include "base/own_path.h"
#include "base/retry.h"
#include "personalise/pe_image.h"
#include "personalise/res_tree.h"
#include "personalise/show_resources.h"

const wchar_t kDamagedCopyText[] = L"This copy of Festling is damaged and cannot play.";

namespace {

// The pause between attempts, and the longest wait for the program's own file at start.
const DWORD kBusyRetryMs = 100, kBusyOwnFileMs = 5000;

bool ParseProgram(CPeImage* image, const uint8_t* bytes, uint32_t size)
{
    // A successful parse is not enough: the parsed image must also pass CheckParsedProgram with no
    // fault.
    return image->Parse(bytes, size) && CheckParsedProgram(*image).fault == kProgramImageSound;
}

ProgramFileCheck CheckOf(MapOutcome outcome)
{
    switch (outcome) {
    case kMapped: return kProgramFile;
    case kMapBusy: return kProgramFileBusy;
    // Any other outcome, such as a missing file or a folder, is final, so the waiting loop stops
    // on it.
    default: return kNotProgramFile;
    }
}

// The size of the loaded image, from the headers the loader mapped.
uint64_t LoadedImageSize(HINSTANCE module)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The loader maps only the format it runs: the edition's own headers.
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

// The platform's own lookup must find, inside the loaded image, the very
// bytes that were checked in the file.
bool ModuleHoldsSame(HINSTANCE module, const ShowResource& needed, const uint8_t* checked, uint32_t checkedSize)
{
    HRSRC info = FindResourceA(module, needed.name, needed.type);
    HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
    const uint8_t* bytes = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr)
        return false;
    uintptr_t base = reinterpret_cast<uintptr_t>(module);
    uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
    uint64_t size = SizeofResource(module, info);
    // The resource must start inside the image and end within SizeOfImage before the bytes are
    // compared. For example, a resource at base + 0x2000 with size 0x100 passes the range test
    // when SizeOfImage is 0x3000. It must then match the checked file bytes in both size and
    // content.
    bool same = at >= base && at - base + size <= LoadedImageSize(module) && size == checkedSize &&
                memcmp(bytes, checked, checkedSize) == 0;
    FreeResource(loaded);
    return same;
}

} // namespace

ProgramFileCheck CheckProgramFile(const wchar_t* path)
{
    CMappedFile file;
    ProgramFileCheck opened = CheckOf(file.Open(path));
    if (opened != kProgramFile)
        return opened;
    // Only a file that opened and mapped reaches the content check.
    return IsProgramImage(file.Bytes(), file.Size()) ? kProgramFile : kNotProgramFile;
}

ProgramFileCheck WaitForProgramFile(const wchar_t* path, DWORD timeLimitMs)
{
    // Busy is the value reported if no attempt finishes with another outcome before the deadline.
    ProgramFileCheck check = kProgramFileBusy;
    RetryUntilDeadline(timeLimitMs, kBusyRetryMs, [&] {
        check = CheckProgramFile(path);
        // Returning true ends the retries, since only a busy result can change by waiting.
        return check != kProgramFileBusy;
    });
    return check;
}

bool OwnResourcesArePlayable(HINSTANCE module)
{
    wchar_t ownPath[kPathSize];
    if (!GetOwnPath(module, ownPath))
        return false;
    // A program that scans or copies the file may hold it for a moment.
    CMappedFile file;
    MapOutcome opened = kMapBusy;
    RetryUntilDeadline(kBusyOwnFileMs, kBusyRetryMs, [&] {
        opened = file.Open(ownPath);
        return opened != kMapBusy;
    });
    if (opened != kMapped)
        return false;
    CPeImage image;
    if (!ParseProgram(&image, file.Bytes(), file.Size()))
        return false;
    for (size_t i = 0; i < kShowResourceCount; ++i) {
        const ShowResource& needed = kShowResources[i];
        uint32_t size = 0;
        const uint8_t* bytes = image.FindResourceData(needed.type, needed.name, &size);
        // An optional resource may be absent from the file. A required one that is missing, or one
        // the module does not serve with the same bytes, fails the whole check.
        if (bytes == nullptr && needed.decoding == kShowResourceOptional)
            continue;
        if (bytes == nullptr || !ModuleHoldsSame(module, needed, bytes, size))
            return false;
    }
    return true;
}
