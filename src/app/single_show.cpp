/*
 * Keeps one show per desktop session with a named mutex. A start that finds the mutex already made
 * gives up its handle and instead raises the running show's window, retrying both until the
 * deadline.
 */
#include "app/single_show.h"

#include "app/main_window.h"
#include "base/retry.h"

namespace {

// "Local\" keeps it to the desktop session of the user who starts it.
const wchar_t kShowLockName[] = L"Local\\Festling.Show";
const DWORD kLookAgainMs = 100;

} // namespace

bool ClaimShow(HANDLE* lock)
{
    *lock = CreateMutexW(nullptr, FALSE, kShowLockName);
    // ERROR_ALREADY_EXISTS means the handle opens another start's mutex; closing it at once leaves
    // that mutex to its maker alone.
    if (*lock != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(*lock);
        *lock = nullptr;
        return false;
    }
    return true;
}

bool RaiseRunningShow()
{
    HWND other = FindWindowW(kMainClassName, kMainWindowTitle);
    if (other == nullptr)
        return false;
    return SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

bool ClaimShowOrRaiseRunning(HANDLE* lock, DWORD patienceMs)
{
    bool claimed = false;
    RetryUntilDeadline(patienceMs, kLookAgainMs, [&] {
        claimed = ClaimShow(lock);
        // Either a lock or a raised window settles the wait, so a retry happens only while neither
        // is found.
        return claimed || RaiseRunningShow();
    });
    return claimed;
}
