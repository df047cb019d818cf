// The show as the program starts it, for the benchmarks that time it in a
// message loop of their own: the main window's class and one CApp.
#pragma once
#include <windows.h>
#include <stdio.h>

#include <new>

#include "app/app.h"
#include "app/main_window.h"

// The running show, or null (and said why on stdout) when it could not start.
inline CApp* StartBenchShow()
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (RegisterMainClass(module) == 0) {
        printf("the main window's class could not be registered\n");
        return nullptr;
    }
    static char commandLine[] = "";
    CApp* app = new (std::nothrow) CApp(module, commandLine);
    if (app == nullptr || app->Window() == nullptr || app->Engine() == nullptr) {
        printf("the show could not start\n");
        delete app;
        return nullptr;
    }
    return app;
}
