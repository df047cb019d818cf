// The hidden main window of class "trail": frame timer, palette and shutdown
// messages, the tune's end notice, the add-scene message and the curtain for
// sprite windows. Window long 0 holds its CApp.
#pragma once
#include <windows.h>

#include "core/heap_array.h"

extern const wchar_t kMainClassName[];   // "trail"
extern const wchar_t kMainWindowTitle[]; // "Festling"

enum { kFrameTimerId = 1, kFrameMilliseconds = 100 };
// Posted to the main window when a scene asked for its card: the card opens
// from the message loop, outside every frame.
enum { kOpenCardMessage = WM_APP + 1 };
// Posted after each frame: one piece of the work later frames would
// otherwise wait for is done then, outside the frame.
enum { kPrepareAheadMessage = WM_APP + 2 };

ATOM RegisterMainClass(HINSTANCE module);
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Copies the command line out of a WM_USER block, reading no more than the
// block holds. Returns it NUL-terminated, or empty when the handle is not a
// usable block.
CHeapArray<char> CopyCommandBlock(HGLOBAL block);
