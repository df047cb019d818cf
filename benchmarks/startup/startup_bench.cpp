// The time from starting festling.exe to its first window on the screen
// (the title card), against the same for a program that only shows a window
// (blank_window.exe): both started by this program in the same Wine prefix
// and on the same display, in turns, and each ended through its main window
// before the next start. Prints the medians and their ratio.
//   startup_bench <festling.exe> <blank_window.exe> [runs]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "bench_edition.h"

namespace {

struct Program {
    const char* label;
    const char* path;
    const char* firstClass; // class of the window that counts as on screen
    std::vector<double> times;
};

double Now()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Search {
    DWORD processId;
    const char* className;
    HWND found;
};

// A shown top-level window of the process with the class, that covers some
// of the screen.
BOOL CALLBACK FindShown(HWND hwnd, LPARAM param)
{
    Search* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != search->processId || !IsWindowVisible(hwnd))
        return TRUE;
    char name[64];
    GetClassNameA(hwnd, name, sizeof name);
    RECT r, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, shown;
    if (strcmp(name, search->className) == 0 && GetWindowRect(hwnd, &r) && IntersectRect(&shown, &r, &screen)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The program's own main windows (those without an owner) get WM_CLOSE, the
// way the program ends when its user closes it.
BOOL CALLBACK CloseMain(HWND hwnd, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == static_cast<DWORD>(processId) && GetWindow(hwnd, GW_OWNER) == nullptr)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// One start: the milliseconds until the first window shows, or a negative
// value (and a message) when the program did not show it or did not end well.
double TimeOneStart(const Program& program)
{
    char commandLine[MAX_PATH + 3];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", program.path);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    double start = Now();
    if (!CreateProcessA(program.path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fprintf(stderr, "%s: cannot start %s (error %lu)\n", program.label, program.path, GetLastError());
        return -1;
    }
    double shown = -1;
    Search search = {process.dwProcessId, program.firstClass, nullptr};
    for (;;) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            shown = Now() - start;
            break;
        }
        // The wait for the process is also the pause between looks.
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
            fprintf(stderr, "%s: ended before it showed a %s window\n", program.label, program.firstClass);
            break;
        }
        if (Now() - start > 60000) {
            fprintf(stderr, "%s: no %s window after 60 s\n", program.label, program.firstClass);
            break;
        }
    }
    EnumWindows(CloseMain, static_cast<LPARAM>(process.dwProcessId));
    DWORD code = 1;
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        fprintf(stderr, "%s: did not end after WM_CLOSE\n", program.label);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
        shown = -1;
    } else if (!GetExitCodeProcess(process.hProcess, &code) || code != 0) {
        fprintf(stderr, "%s: ended with code %lu\n", program.label, code);
        shown = -1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    PrintEdition();
    if (argc < 3) {
        fprintf(stderr, "usage: startup_bench <festling.exe> <blank_window.exe> [runs]\n");
        return 2;
    }
    int runs = argc > 3 ? atoi(argv[3]) : 10;
    if (runs < 1)
        runs = 1;
    Program programs[] = {
        {"festling.exe", argv[1], "CHscamper", {}},
        {"blank window", argv[2], "BlankWindow", {}},
    };
    // One start of each that is not counted: the first start of a program
    // also reads it and its libraries from the disk.
    for (int i = -1; i < runs; ++i) {
        for (Program& p : programs) {
            double ms = TimeOneStart(p);
            if (ms < 0)
                return 1;
            if (i >= 0)
                p.times.push_back(ms);
        }
    }
    printf("start to first window on screen, median of %d starts each (after one uncounted start):\n", runs);
    for (const Program& p : programs) {
        printf("  %-14s %8.1f ms  (fastest %.1f, slowest %.1f)\n", p.label, Median(p.times),
               *std::min_element(p.times.begin(), p.times.end()),
               *std::max_element(p.times.begin(), p.times.end()));
    }
    printf("  ratio          %8.2f\n", Median(programs[0].times) / Median(programs[1].times));
    return 0;
}
