#include "card_console.h"

#include <stdlib.h>

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#include <io.h>

// The C runtime's own split of the wide command line (msvcrt), the split
// a program's arguments follow: no shell32 (and the user32 and display it
// brings) for a console program that only reads its arguments.
struct WideStartupInfo {
    int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                              WideStartupInfo* startupInfo);
#else
#include <unistd.h>
#endif

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The narrow arguments are in the ANSI code page, which loses characters.
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    WideStartupInfo startup = {0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startup) == 0 && wide != nullptr) {
        for (int i = 0; i < count; ++i) {
            int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
            if (bytes > 0)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &text[0], bytes, nullptr, nullptr);
            text.resize(text.size() - 1);
            arguments.push_back(text);
        }
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    return arguments;
}

#ifdef _WIN32
namespace {

// The console's own code page, given back when the program ends: the
// console outlives the program.
UINT g_consoleCodePage;

void RestoreConsoleCodePage()
{
    SetConsoleOutputCP(g_consoleCodePage);
}

} // namespace
#endif

void UseUtf8Output()
{
#ifdef _WIN32
    g_consoleCodePage = GetConsoleOutputCP();
    // Zero when there is no console: nothing to change.
    if (g_consoleCodePage != 0 && g_consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        atexit(RestoreConsoleCodePage);
#endif
}

bool IsTerminal(FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

double SecondsNow()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}
