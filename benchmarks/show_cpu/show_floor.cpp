// show_floor: the real show (application, scene, frame timer, card) whose
// sprite windows present through the floor presenter: they show their
// group's pixels once and from then on only move. The CPU benchmark runs it
// for a minute beside the show itself. Every second it prints how many
// platform calls the floor made so far, so that the benchmark can tell the
// windows really moved.
#include <windows.h>
#include <stdio.h>


#include "app/app.h"
#include "bench_show.h"
#include "engine/engine.h"
#include "floor_presenter.h"

namespace {

void CALLBACK PrintMoves(HWND, UINT, UINT_PTR, DWORD)
{
    printf("floor calls %ld\n", CFloorPresenter::s_moves);
    fflush(stdout);
}

} // namespace

int main()
{
    CApp* app = StartBenchShow();
    if (app == nullptr)
        return 1;
    // Before the first frame, which the message loop runs, creates the windows.
    app->Engine()->SetPresenterMaker(MakeFloorPresenter);
    SetTimer(nullptr, 0, 1000, PrintMoves);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    delete app;
    return 0;
}
