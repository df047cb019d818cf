// Dialog 109, "Enter your message": asks for the new greeting message.
#pragma once
#include <windows.h>

#include "core/resource_ids.h"
#include "engine/message_text.h"

enum {
    kMessageDialog = IDD_MESSAGE,
    kMessageEdit = IDC_MESSAGE_EDIT,
};

// Runs dialog 109 modally; the edit takes text in any script, held to the
// message's limit as the core counts it. Puts the typed text into message
// in UTF-8 (kMessageUtf8Size bytes, cleared first) and returns true, or
// returns false when the dialog was cancelled.
bool AskMessage(HINSTANCE module, HWND owner, char* message);

// Centres a dialog over its owner window, or over the screen without one.
void CenterOverOwner(HWND dialog);
