// What makes a file a copy of Festling that can play: the resources the show
// reads are all there, lie inside the file and decode. Checked on the
// program's own file and module at start, on the files the replacement steps
// would overwrite or delete, and on a personalised copy before it is put in
// place of the running program.
#pragma once
#include <windows.h>
#include <stdint.h>

// The check of the bytes themselves (CarriesShowResources, IsProgramImage)
// is portable, shared with festling-card.
#include "personalise/show_resources.h"

enum ProgramFileCheck {
    kProgramFile,     // a Festling program
    kNotProgramFile,  // missing, a folder, a bad name or not a Festling program: waiting will not change it
    kProgramFileBusy, // another process holds the file so that it cannot be read now
};

ProgramFileCheck CheckProgramFile(const wchar_t* path);

// Checks the file again while another process holds it, up to timeLimitMs.
ProgramFileCheck WaitForProgramFile(const wchar_t* path, DWORD timeLimitMs);

// At start, before any resource is used: the program's own file is a
// Festling program, and each resource the show reads through the module is
// found inside the loaded image with the bytes checked in the file.
bool OwnResourcesArePlayable(HINSTANCE module);

extern const wchar_t kDamagedCopyText[]; // what a damaged copy tells the user before it exits
