// One show per desktop session. The first start holds a named mutex for as
// long as its show runs; a later start finds the first one's main window,
// raises it and ends. (The previous-instance handle WinMain receives is
// always null on Win32, so it cannot tell.)
#pragma once
#include <windows.h>

// Takes the session's show lock. False when another start already holds it.
// Otherwise *lock is the lock, which the caller owns and closes when its
// show has ended (null when the platform could make none: the show then
// runs all the same).
bool ClaimShow(HANDLE* lock);

// Brings the running show's main window (and so its sprite windows) to the
// top of the z-order without moving it. False when there is none.
bool RaiseRunningShow();

// True when this start takes the lock and so plays the show (*lock as for
// ClaimShow). False when another show runs; its window is raised. A show
// that is starting takes the lock before it makes its window, and one that
// is ending loses its window before the lock: a start that finds the lock
// without a window looks again for up to patienceMs.
bool ClaimShowOrRaiseRunning(HANDLE* lock, DWORD patienceMs);
