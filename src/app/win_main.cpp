// Process entry: the replacement steps, or a normal start with the message loop.
#include <windows.h>

#include "base/own_path.h"
#include "base/utf16_text.h"
#include "core/heap_array.h"

#include "app/main_window.h"
#include "app/replacement.h"
#include "app/show_start.h"
#include "personalise/program_check.h"

static const wchar_t kPathTooLongText[] =
    L"Festling cannot play from a folder whose path is longer than 259 characters.\n\n"
    L"Move it to a folder nearer the top of the drive (your desktop, say) and start it there.";

// The arguments in UTF-8 for the show's own switches (a scene name, a start
// mode): the command line is read as UTF-16, never through the code page.
static CHeapArray<char> ArgumentsInUtf8(const wchar_t* arguments)
{
    CHeapArray<char> text;
    size_t length = wcslen(arguments);
    if (length > 0x7FFFFFF)
        return text;
    int capacity = static_cast<int>(length * 3 + 1);
    if (text.Allocate(static_cast<size_t>(capacity)) && Utf16ToUtf8(arguments, text.Data(), capacity) < 0)
        text[0] = '\0';
    return text;
}

int WINAPI WinMain(HINSTANCE module, HINSTANCE previous, LPSTR, int show)
{
    const wchar_t* arguments = ArgumentsAfterProgramName(GetCommandLineW());
    if (!HandleReplacementSwitches(module, arguments))
        return 0;
    if (OwnPathIsTooLong(module)) {
        MessageBoxW(nullptr, kPathTooLongText, kMainWindowTitle, MB_OK | MB_ICONERROR);
        return 1;
    }
    // A damaged copy says so once and ends before any of its resources is
    // used: a bad one could fault, or leave a show with nothing on screen.
    if (!OwnResourcesArePlayable(module)) {
        MessageBoxW(nullptr, kDamagedCopyText, kMainWindowTitle, MB_OK | MB_ICONERROR);
        return 1;
    }
    CHeapArray<char> commandLine = ArgumentsInUtf8(arguments);
    if (commandLine.Data() == nullptr) {
        ReportStartFailure(kStartNoApplication);
        return 1;
    }
    return StartShow(module, commandLine.Data(), kShowPatienceMs);
}
