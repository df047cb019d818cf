// Trying again until a deadline: the one loop behind every wait for a file
// or another process that may let go within a while.
#pragma once
#include <windows.h>

// Calls attempt() until it returns true (settled: nothing to wait for) or
// timeLimitMs have passed since the first call, sleeping retryMs between
// calls. True when attempt settled; what it found is the caller's to keep.
template <typename Attempt>
bool RetryUntilDeadline(DWORD timeLimitMs, DWORD retryMs, Attempt attempt)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (attempt())
            return true;
        // Unsigned difference: right across the tick count's wrap.
        if (GetTickCount() - start >= timeLimitMs)
            return false;
        Sleep(retryMs);
    }
}
