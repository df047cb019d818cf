// The background tune: a MIDI resource of the program written to a temporary
// file and played once on the MCI sequencer, whose end notice (MM_MCINOTIFY
// to the notify window) closes the device and deletes the file.
#pragma once
#include <windows.h>
#include <stdint.h>

enum { kNoDevice = 0xFFFF };

// What starting a tune came to.
enum TuneOutcome {
    kTunePlaying,       // the sequencer plays it; its end notice will come
    kTuneMissing,       // no such MIDI resource, or no temporary file for it
    kTuneOnAnotherPort, // the sequencer is set to a port other than the MIDI mapper: left silent
    kTuneDeviceFailed,  // the sequencer could not open or play the file
};

class CMusic {
public:
    CMusic(HINSTANCE module, HWND notifyWindow);
    // Whatever still plays is stopped and its file deleted.
    ~CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    // Stops the tune there is, then plays the MIDI resource name (null: the
    // program's own tune). Without such a resource no tune plays.
    TuneOutcome Start(const char* name);
    // Closes the device and deletes the tune's file.
    void Stop();
    // An MM_MCINOTIFY. Only the open device's own end (played through, or
    // failed) ends the tune: the notice a stopped device still sends, maybe
    // after a new tune has started on a device of the same number, reports
    // an abort and changes nothing.
    void OnNotify(WPARAM flags, LPARAM device);

    // The tune's temporary file, empty when there is none.
    const wchar_t* TunePath() const { return m_path; }
    // The open sequencer, or kNoDevice (also while a tune's file waits for
    // a device that could not play it).
    uint32_t Device() const { return m_device; }

private:
    // Opens the sequencer on the file and plays it through the MIDI mapper,
    // notifying m_window at the end. Unless it plays, the device is closed.
    TuneOutcome Play(const wchar_t* path);
    void CloseDevice();

    HINSTANCE m_module;
    HWND m_window;          // receives the end notice
    wchar_t m_path[MAX_PATH];  // owned: deleted with the tune
    uint32_t m_device;      // owned: closed with the tune
};
