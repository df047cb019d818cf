// The personalise command: asks for a new greeting message and a file name,
// and writes a copy of the program that carries the message as MSGTEXT 101
// (Windows-1252) and, for a message in any other script, MSGUTF8 101.
// Saving over the running program goes through a temporary file that a
// hidden copy started with -1 puts in place.
#pragma once
#include <windows.h>

#include "base/own_path.h"
#include "base/started_process.h"

class CExeImage;

// What the command needs from the window that runs it: the window owns the
// dialogs; its close countdown pauses while any dialog of the command is
// open and counts again from the end of it; once a file name has been chosen
// and the copy written (or its failure told) the window is closed.
class CPersonaliseHost {
public:
    virtual void PauseCountdown() = 0;
    virtual void ResumeCountdown() = 0;
    virtual void Close() = 0;

protected:
    ~CPersonaliseHost() = default;
};

// Runs the command over window (the greeting card, for its personalise area
// or Ctrl+M).
void PersonaliseCopy(HWND window, CPersonaliseHost* host);

// The message of every failed save: "Couldn't open file.", caption "Error".
void ReportWriteFailure(HWND owner);

// What else can stop a copy after the user typed a message, each told in a
// message box (caption "Error") with what the user can do about it.
enum PersonaliseFailure {
    kFailureWrite,              // "Couldn't open file."
    kFailureOwnFileUnreadable,  // path: the program's own file
    kFailureNoTemporaryFile,
    kFailureStepNotStarted,     // path: the command line that did not start
    kFailureNameTooLong,        // the chosen name is longer than a path may be
    kFailureCleanupNotStarted,  // path: the temporary copy the copy step could not have removed
    kFailureFolderTooDeep,      // the copy's folder leaves no room for the name of its unfinished file
};
void ReportFailure(HWND owner, PersonaliseFailure failure, const wchar_t* path);

// The pieces of the command, exposed for tests.

// ASCII letters a to z become A to Z, in place.
void UpperCaseAscii(wchar_t* text);

// Composes "\"temp\" -1 ownPath" for the copy step. False, leaving an empty
// command, when it would not fit in capacity characters.
bool ComposeCopyCommand(wchar_t* command, int capacity, const wchar_t* tempPath, const wchar_t* ownPath);

// Writes the image into path (created or truncated). A failed or short
// write removes the file and returns false.
bool WriteImageToFile(CExeImage* image, const wchar_t* path);

// Writes the image as a new file at path: first into a sibling file that is
// renamed over path once complete, so a failure leaves whatever was at path
// untouched and no partial file behind.
bool SaveImageAs(CExeImage* image, const wchar_t* path);

enum ReplacementOutcome {
    kReplacementReady,        // the temporary file is complete; command starts the copy step
    kReplacementWriteFailed,  // nothing was left behind; the user is told
    kReplacementNoTempName,   // no temporary file could be named
};

// The step that replaces the running program: the temporary file that holds
// the new program, and the command line of the hidden copy that moves it
// into place. Both empty when there is no step.
struct ReplacementStep {
    wchar_t temporary[kPathSize];
    wchar_t command[kStartedCommandSize];
};

// Writes the image to a new temporary file and composes the command line of
// the copy step that moves it over ownPath. The file must then read back as
// a whole Festling program, and the folder of ownPath must have room for it;
// otherwise it is removed.
ReplacementOutcome PrepareReplacement(CExeImage* image, const wchar_t* ownPath, ReplacementStep* step);

// Starts the step hidden. When it cannot start, its temporary file is
// removed and the result is false.
bool StartReplacement(const ReplacementStep& step);

enum SaveOutcome {
    kSaveWritten,           // the copy is at the chosen name
    kSaveReplacementReady,  // as kReplacementReady
    kSaveFailed,            // no copy was written; the user is told
    kSaveNoTempName,        // as kReplacementNoTempName
    kSaveFolderTooDeep,     // nothing was written: the chosen path, or the running program's for its
                            // replacement, is too long for a file to be finished beside it
};

// What the command does once it has a message and a file name: puts the
// message (UTF-8) into the image in both its stored forms, upper-cases both paths in
// place and writes the copy at chosenPath, or, when that names the running
// program (ownPath), prepares its replacement step. Nothing is written when
// the message could not be put in, or when the copy could not be finished
// beside its target and renamed in one step (SiblingTempNameFits).
SaveOutcome SaveMessageCopy(CExeImage* image, const char* message, wchar_t* chosenPath, wchar_t* ownPath,
                            ReplacementStep* step);
