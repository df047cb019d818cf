/*
 * Makes a uniquely named file in the target's folder. Its name is held in a slot of the
 * interrupt's list from creation until it is moved over the target, removed or released. On
 * Windows, GetTempFileNameW names and creates the file, which is then reopened for writing.
 * Elsewhere mkstemp does both, and the mode is set from the model file and the umask. The expected
 * order is Create, writing through Stream, Close, then MoveOver, Remove or Release.
 */
#include "sibling_file.h"

#include <errno.h>
#include <string.h>

#include "card_files.h"
#include "interrupt_cleanup.h"
#include "system_errors.h"

#ifdef _WIN32
#include <io.h>
#else
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                          FileFault* fault)
{
    // Interrupts stay held while the slot is taken and filled, so a slot never holds a
    // half-written name.
    CHeldInterrupts held;
    EndIfInterrupted();
    int slot = FreeSlot();
    // The system picks a unique name and makes the file.
    if (slot < 0 || GetTempFileNameW(Wide(folder).c_str(), L"fc", 0, SlotName(slot)) == 0) {
        // Running out of slots is reported as too many open files.
        DWORD error = slot < 0 ? ERROR_TOO_MANY_OPEN_FILES : GetLastError();
        if (slot >= 0)
            SlotName(slot)[0] = L'\0';
        fault->text = "cannot make a file in " + folder + ": " + ErrorText(error);
        fault->lasting = IsLastingError(error);
        return false;
    }
    m_slot = slot;
    SetSlotOpen(slot, true);
    m_stream = _wfopen(SlotName(slot), L"wb");
    if (m_stream == nullptr) {
        fault->text = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        fault->lasting = IsLastingErrno(errno);
        // The file GetTempFileNameW made is deleted and its slot freed, leaving the object as it
        // was constructed.
        DeleteFileW(SlotName(slot));
        SlotName(slot)[0] = L'\0';
        SetSlotOpen(slot, false);
        m_slot = -1;
        return false;
    }
    return true;
}

int CSiblingFile::Close(bool toDisk)
{
    // The first failing step sets the error, and later failures do not overwrite it. fclose runs
    // whether or not the flush or commit failed.
    int error = fflush(m_stream) == 0 ? 0 : errno;
    if (error == 0 && toDisk && _commit(_fileno(m_stream)) != 0)
        error = errno;
    if (fclose(m_stream) != 0 && error == 0)
        error = errno;
    m_stream = nullptr;
    CHeldInterrupts held;
    SetSlotOpen(m_slot, false);
    EndIfInterrupted();
    return error;
}

#else

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                          FileFault* fault)
{
    std::string pattern = JoinPath(folder, ".festling-card-XXXXXX");
    // The slot's name buffer holds kPathChars characters including the terminator, which strcpy
    // below relies on.
    if (pattern.size() >= kPathChars) {
        fault->text = "cannot make a file in " + folder + ": the name is too long";
        return false;
    }
    int descriptor;
    {
        // The file and its name in the interrupt's list come into being
        // together.
        CHeldInterrupts held;
        int slot = FreeSlot();
        if (slot < 0) {
            fault->text = "cannot make a file in " + folder + ": too many files are open";
            return false;
        }
        strcpy(SlotName(slot), pattern.c_str());
        descriptor = mkstemp(SlotName(slot));
        if (descriptor < 0) {
            int error = errno;
            SlotName(slot)[0] = '\0';
            fault->text = "cannot make a file in " + folder + ": " + ErrnoText(error);
            fault->lasting = IsLastingErrno(error);
            return false;
        }
        m_slot = slot;
    }
    struct stat model;
    const bool modelled = !permissionsFrom.empty() && stat(permissionsFrom.c_str(), &model) == 0;
    // A model that can be read gives its permission bits. No model without keepPermissions gives
    // 0666 less the umask. A model that cannot be read, or no model with keepPermissions, leaves
    // mkstemp's own mode. For example, a model at 0777 with umask 022 gives 0755.
    if (modelled || (permissionsFrom.empty() && !keepPermissions)) {
        // Without a model, the permissions any new file gets.
        mode_t mode = modelled ? model.st_mode & 0777 : 0666;
        if (!keepPermissions) {
            // Read without changing it: umask only sets.
            mode_t mask = umask(0);
            umask(mask);
            mode &= ~mask;
        }
        fchmod(descriptor, mode);
    }
    m_stream = fdopen(descriptor, "wb");
    if (m_stream == nullptr) {
        fault->text = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        close(descriptor);
        // m_slot is already set here, so Remove deletes the file by its slot name.
        Remove();
        return false;
    }
    return true;
}

int CSiblingFile::Close(bool toDisk)
{
    int error = fflush(m_stream) == 0 ? 0 : errno;
    if (error == 0 && toDisk && fsync(fileno(m_stream)) != 0)
        error = errno;
    if (fclose(m_stream) != 0 && error == 0)
        error = errno;
    m_stream = nullptr;
    return error;
}

#endif

bool CSiblingFile::MoveOver(const std::string& path, std::string* fault)
{
    if (!MoveSlotOver(m_slot, path, fault))
        return false;
    // Once moved, the slot no longer names a temporary file, so a later Remove leaves the target
    // alone.
    m_slot = -1;
    return true;
}

void CSiblingFile::Remove()
{
    if (m_stream != nullptr)
        fclose(m_stream);
    m_stream = nullptr;
    if (m_slot >= 0)
        RemoveSlot(m_slot);
    m_slot = -1;
}

// Hands the slot to the caller, who then owns the name. This object forgets it, so Remove no
// longer touches it.
int CSiblingFile::Release()
{
    int slot = m_slot;
    m_slot = -1;
    return slot;
}
