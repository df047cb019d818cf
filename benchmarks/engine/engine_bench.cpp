// The cost of one CEngine::Frame with the downhill scene's real cast of
// ten actors: the title card, then the ride with the events of boards 2,
// 1 and 3 (snowball fight, bear, snowman) started as the signpost starts
// them. Prints the median and the 95th percentile of Frame over a few hundred
// frames, also as a share of the 100 ms frame period, with the windows shown
// and the pixels they cover. Refuses to print figures when no sprite window
// was shown: such frames measure nothing.
//
//   engine_bench [layered|backdrop]   (default: the display's own presentation)
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "downhill/scene.h"
#include "engine/engine.h"
#include "engine/sprite_window.h"
#include "engine/engine_fixture.h"
#include "graphics/palette.h"

#include "bench_edition.h"

using engine_fixture::MainWindowForTests;

namespace {

LARGE_INTEGER g_frequency;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(g_frequency.QuadPart);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The signpost's boards, as frame numbers of the run: fight, bear, snowman.
struct BoardPress {
    int frame;
    int id, phase;     // the first phase the board sends
    int id2, phase2;   // a second one, or id2 0
};
const BoardPress kPresses[] = {
    {70, kBoyId, 1, kGirlId, 1},
    {170, kBigTreeId, 5, 0, 0},
    {260, kObstacleId, 1, 0, 0},
};

} // namespace

int main(int argc, char** argv)
{
    PrintEdition();
    QueryPerformanceFrequency(&g_frequency);
    HDC screen = GetDC(nullptr);
    int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);

    MainWindowForTests main;
    InitPalette(GetModuleHandleA(nullptr), main.m_hwnd);
    CEngine* engine = new CEngine(GetModuleHandleA(nullptr), main.m_hwnd);
    if (argc > 1 && strcmp(argv[1], "layered") == 0)
        engine->SetPresentation(kPresentLayered);
    else if (argc > 1 && strcmp(argv[1], "backdrop") == 0)
        engine->SetPresentation(kPresentBackdrop);
    engine->RegisterSceneKind("sled", [](CStagePlatform* platform, CSceneHost* host) -> CScene* {
        return CreateDownhillScene(platform, host);
    });
    if (!engine->AddScene("sled") || engine->SceneCount() != 1) {
        printf("the downhill scene could not be created\n");
        return 1;
    }
    CDownhillScene* scene = static_cast<CDownhillScene*>(engine->SceneAt(0));
    int actors = engine->SpriteCount();

    const int kWarmup = 10, kFrames = 350;
    std::vector<double> times;
    double windows = 0, area = 0;
    for (int f = 0; f < kWarmup + kFrames; ++f) {
        for (const BoardPress& p : kPresses) {
            if (p.frame != f)
                continue;
            scene->SendPhase(p.id, p.phase);
            if (p.id2 != 0)
                scene->SendPhase(p.id2, p.phase2);
        }
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        engine->Frame();
        QueryPerformanceCounter(&end);
        Pump();
        Sleep(5);
        if (f < kWarmup)
            continue;
        times.push_back(Milliseconds(start, end));
        for (int w = 0; w < engine->WindowCount(); ++w) {
            CSpriteWindow* window = engine->WindowAt(w);
            if (window->Handle() != nullptr && IsWindowVisible(window->Handle())) {
                const RECT& r = window->Rect();
                ++windows;
                area += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
            }
        }
    }
    int presentation = engine->Presentation();
    delete engine;
    FreePalette();

    const char* name = presentation == kPresentLayered ? "layered" : "backdrop";
    if (windows == 0 || area == 0) {
        printf("engine frame (%s, %d bits): no sprite window was shown in %d frames; nothing was measured\n", name,
               bits, kFrames);
        return 1;
    }
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    double p95 = times[static_cast<size_t>(times.size() * 95 / 100)];
    printf("engine frame, %s presentation, %d actors, %d frames on a %d x %d display of %d bits\n", name, actors,
           kFrames, width, height, bits);
    printf("  median %.2f ms (%.1f%% of the 100 ms frame period)\n", median, median);
    printf("  95th percentile %.2f ms (%.1f%%)\n", p95, p95);
    printf("  fastest %.2f ms, slowest %.2f ms\n", times.front(), times.back());
    printf("  %.1f sprite windows shown per frame, %.0f pixels covered\n", windows / kFrames, area / kFrames);
    return 0;
}
