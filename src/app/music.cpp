/*
 * Plays a MIDI resource by writing it to a temporary file and opening the MCI sequencer on it.
 * m_path and m_device hold the tune's state: Stop, called by Start and the destructor, closes the
 * device and deletes the file, and OnNotify calls it when play ends.
 */
#include "app/music.h"

#include <mmsystem.h>
#include <stdio.h>

#include "base/temp_files.h"

namespace {

// Writes the bytes to a new unique temporary file; on any failure no file
// stays behind and path is empty.
bool WriteTempFile(const void* bytes, DWORD size, wchar_t* path)
{
    // An empty path tells Stop there is no file to delete.
    if (!MakeTempName(path)) {
        path[0] = L'\0';
        return false;
    }
    FILE* file = _wfopen(path, L"wb");
    bool ok = file != nullptr && fwrite(bytes, 1, size, file) == size;
    // A failed close may mean buffered bytes never reached the file.
    if (file != nullptr && fclose(file) != 0)
        ok = false;
    if (!ok) {
        _wremove(path);
        path[0] = L'\0';
    }
    return ok;
}

} // namespace

CMusic::CMusic(HINSTANCE module, HWND notifyWindow) : m_module(module), m_window(notifyWindow), m_device(kNoDevice)
{
    m_path[0] = L'\0';
}

CMusic::~CMusic()
{
    Stop();
}

TuneOutcome CMusic::Start(const char* name)
{
    // Stop comes first, since WriteTempFile overwrites m_path with the new file's name.
    Stop();
    HRSRC info = FindResourceA(m_module, name ? name : "IDM_MUSIC", "MIDI");
    HGLOBAL loaded = info ? LoadResource(m_module, info) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return kTuneMissing;
    DWORD size = SizeofResource(m_module, info);
    bool written = WriteTempFile(bytes, size, m_path);
    FreeResource(loaded);
    // When the file is written but the device fails, the file stays in m_path until the next Stop.
    return written ? Play(m_path) : kTuneMissing;
}

void CMusic::Stop()
{
    CloseDevice();
    if (m_path[0] == L'\0')
        return;
    _wremove(m_path);
    m_path[0] = L'\0';
}

void CMusic::OnNotify(WPARAM flags, LPARAM device)
{
    if (m_device == kNoDevice || static_cast<uint32_t>(device) != m_device)
        return;
    // Aborted or superseded notices leave the tune as it is.
    if (flags & (MCI_NOTIFY_SUCCESSFUL | MCI_NOTIFY_FAILURE))
        Stop();
}

void CMusic::CloseDevice()
{
    if (m_device == kNoDevice)
        return;
    mciSendCommandW(m_device, MCI_CLOSE, 0, 0);
    m_device = kNoDevice;
}

TuneOutcome CMusic::Play(const wchar_t* path)
{
    MCI_OPEN_PARMSW open = {};
    open.lpstrDeviceType = L"sequencer";
    open.lpstrElementName = path;
    MCIERROR error = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                     reinterpret_cast<DWORD_PTR>(&open));
    if (error != 0)
        return kTuneDeviceFailed;
    m_device = open.wDeviceID;

    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_SEQ_STATUS_PORT;
    error = mciSendCommandW(m_device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    if (error != 0) {
        CloseDevice();
        return kTuneDeviceFailed;
    }
    // The MIDI mapper's port number, MIDI_MAPPER, has 0xFFFF as its low word.
    if (LOWORD(status.dwReturn) != 0xFFFF) {
        // Only the MIDI mapper plays the tune; another port is left alone.
        CloseDevice();
        return kTuneOnAnotherPort;
    }

    MCI_PLAY_PARMS play = {};
    // MM_MCINOTIFY goes to this window when play ends, and reaches OnNotify through the main
    // window's procedure and CApp.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(m_window);
    error = mciSendCommandW(m_device, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    if (error != 0) {
        CloseDevice();
        return kTuneDeviceFailed;
    }
    return kTunePlaying;
}
