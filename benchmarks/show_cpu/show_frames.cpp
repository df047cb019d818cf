// show_frames: the real show (application, scene, the display's own
// presentation) in a message loop that times every frame: the main window's
// frame timer message, from its dispatch to its return. Every second it
// prints the frames timed so far with their median and 95th percentile in
// microseconds ("frames N median p95"), so that the CPU benchmark can read
// the figures of the time it played, and can tell that frames really ran.
// The work the show does between frames (kPrepareAheadMessage) is timed
// apart and printed beside them ("ahead N total-us longest-us").
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>


#include "app/app.h"
#include "bench_show.h"

namespace {

// Ten minutes of frames at ten a second; later frames are not kept.
enum { kMostFrames = 6000 };
long g_microseconds[kMostFrames];
int g_frames = 0;
long g_sorted[kMostFrames];
long g_aheadSteps = 0;
long long g_aheadMicroseconds = 0;
long g_aheadLongest = 0;

int Ascending(const void* a, const void* b)
{
    const long x = *static_cast<const long*>(a), y = *static_cast<const long*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

void CALLBACK PrintFrames(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_frames == 0) {
        printf("frames 0 0 0\n");
    } else {
        for (int i = 0; i < g_frames; ++i)
            g_sorted[i] = g_microseconds[i];
        qsort(g_sorted, g_frames, sizeof g_sorted[0], Ascending);
        printf("frames %d %ld %ld\n", g_frames, g_sorted[(g_frames - 1) / 2], g_sorted[(g_frames * 95 + 99) / 100 - 1]);
    }
    printf("ahead %ld %lld %ld\n", g_aheadSteps, g_aheadMicroseconds, g_aheadLongest);
    fflush(stdout);
}

} // namespace

int main()
{
    CApp* app = StartBenchShow();
    if (app == nullptr)
        return 1;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    SetTimer(nullptr, 0, 1000, PrintFrames);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        const bool frame = msg.message == WM_TIMER && msg.hwnd == app->Window();
        const bool ahead = msg.message == kPrepareAheadMessage && msg.hwnd == app->Window();
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        DispatchMessageA(&msg);
        QueryPerformanceCounter(&end);
        const long spent = static_cast<long>((end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart);
        if (frame && g_frames < kMostFrames)
            g_microseconds[g_frames++] = spent;
        if (ahead) {
            ++g_aheadSteps;
            g_aheadMicroseconds += spent;
            g_aheadLongest = spent > g_aheadLongest ? spent : g_aheadLongest;
        }
    }
    delete app;
    return 0;
}
