#include "engine/show_monitor.h"

#include "base/gdi_scope.h"
#include "engine/stage_place.h"

namespace {

// The declarations of the calls looked up at run time; the system headers
// hide them below the version the program targets.
typedef HANDLE(WINAPI* MonitorFromPointCall)(POINT, DWORD);
typedef HANDLE(WINAPI* MonitorFromRectCall)(const RECT*, DWORD);
typedef BOOL(WINAPI* GetMonitorInfoCall)(HANDLE, void*);
typedef HRESULT(WINAPI* GetDpiForMonitorCall)(HANDLE, int, UINT*, UINT*);

// A call of the system by name, or null where the system lacks it.
template <typename Call>
Call LookUp(HMODULE module, const char* name)
{
    if (module == nullptr)
        return nullptr;
    // Through void (*)(): FARPROC's own type matches no call's.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

enum {
    kMonitorDefaultToNearest = 2, // MONITOR_DEFAULTTONEAREST
    kEffectiveDpi = 0,            // MDT_EFFECTIVE_DPI
};

struct MonitorInfo {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

// The screen's own DPI and work area: what every system has.
ShowMonitor PrimaryMonitor()
{
    ShowMonitor monitor;
    ScopedGetDC screen;
    monitor.m_dpi = GetDeviceCaps(screen, LOGPIXELSX);
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &monitor.m_work, 0) || IsRectEmpty(&monitor.m_work))
        SetRect(&monitor.m_work, 0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES));
    return monitor;
}

ShowMonitor DescribeMonitor(HANDLE handle)
{
    ShowMonitor monitor = PrimaryMonitor();
    HMODULE user = GetModuleHandleA("user32.dll");
    GetMonitorInfoCall getInfo = LookUp<GetMonitorInfoCall>(user, "GetMonitorInfoA");
    MonitorInfo info = {};
    info.cbSize = sizeof info;
    if (handle == nullptr || getInfo == nullptr || !getInfo(handle, &info) || IsRectEmpty(&info.rcWork))
        return monitor;
    monitor.m_work = info.rcWork;
    // Per-monitor DPI comes with Windows 8.1; before it every monitor has the system's.
    HMODULE shcore = LoadLibraryA("shcore.dll");
    if (shcore != nullptr) {
        GetDpiForMonitorCall getDpi = LookUp<GetDpiForMonitorCall>(shcore, "GetDpiForMonitor");
        UINT dpiX = 0, dpiY = 0;
        if (getDpi != nullptr && SUCCEEDED(getDpi(handle, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0)
            monitor.m_dpi = static_cast<int>(dpiX);
        FreeLibrary(shcore);
    }
    return monitor;
}

} // namespace

ShowMonitor MonitorAtPointer()
{
    HMODULE user = GetModuleHandleA("user32.dll");
    MonitorFromPointCall fromPoint = LookUp<MonitorFromPointCall>(user, "MonitorFromPoint");
    POINT pointer;
    if (fromPoint == nullptr || !GetCursorPos(&pointer))
        return PrimaryMonitor();
    return DescribeMonitor(fromPoint(pointer, kMonitorDefaultToNearest));
}

ShowMonitor MonitorNearest(const RECT& area)
{
    HMODULE user = GetModuleHandleA("user32.dll");
    MonitorFromRectCall fromRect = LookUp<MonitorFromRectCall>(user, "MonitorFromRect");
    if (fromRect == nullptr)
        return PrimaryMonitor();
    return DescribeMonitor(fromRect(&area, kMonitorDefaultToNearest));
}

StagePlace CurrentStagePlace()
{
    ShowMonitor monitor = MonitorAtPointer();
    return PlaceStage(monitor.m_work, monitor.m_dpi, nullptr);
}
