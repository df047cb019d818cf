// The monitor the show plays on: its work area (without taskbars and docked
// bars on any edge) and its DPI. The multi-monitor and per-monitor DPI calls
// are looked up at run time, so that the program starts on systems that lack
// them: there the primary screen, SPI_GETWORKAREA and the screen's
// LOGPIXELSX serve.
#pragma once
#include <windows.h>

// WM_DPICHANGED, which the headers of the program's target version lack: how
// a window hears that its monitor's DPI changed.
enum { kDpiChangedMessage = 0x02E0 };

struct ShowMonitor {
    RECT m_work;
    int m_dpi;
};

// The monitor that holds the mouse pointer, or the nearest one to it.
ShowMonitor MonitorAtPointer();
// The monitor that shares most of area with it, or the nearest one: where a
// running show goes when its monitor changed or left.
ShowMonitor MonitorNearest(const RECT& area);

struct StagePlace;
// The place a show starting now takes: the monitor at the pointer, at its DPI.
StagePlace CurrentStagePlace();
