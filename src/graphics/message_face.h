// The face the greeting message is written in. Arial by default; a message
// with characters of a script written without spaces (Han, kana, Hangul)
// takes a face of the system's that has them and their full-width
// punctuation, and the whole message is drawn in it: Uniscribe's fallback
// picks a font by script, and the punctuation those scripts share with no
// script in particular would otherwise be drawn from Arial, which lacks it.
#pragma once
#include <windows.h>

// Chooses the face for text (UTF-8) into face (LF_FACESIZE characters).
void ChooseMessageFace(const char* text, wchar_t* face);
