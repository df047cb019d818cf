// The normal start of a show: one per desktop session, played until its
// main window closes. A start that fails is told to the user in a message
// box, once the single-show lock is released, and the process ends.
#pragma once
#include <windows.h>

#include "app/app.h"

enum { kShowPatienceMs = 5000 };

// Claims the show (or raises the one already running, waiting up to
// patienceMs for either), plays it and releases the claim. The message
// loop's result; 0 when another show runs; 1 after a failed start, told.
int StartShow(HINSTANCE module, char* commandLine, DWORD patienceMs);

// The message box of a failed start: what could not be made and what the
// user can do.
void ReportStartFailure(StartFailure failure);
