// What a scene needs of the platform it plays on: its pictures, the
// greeting message and a writer for it, and the mouse pointer.
#pragma once

#include "stage/message_writer.h"
#include "stage/stage_geometry.h"
#include "stage/strip_cache.h"

class CStagePlatform {
public:
    // A strip cache of capacity strips for one sprite, which owns it; null
    // when no memory is left.
    virtual CStripCache* NewStripCache(int capacity) = 0;
    // A writer of text with the largest size at which all of it fits a box
    // of width x height stage pixels; null when none can be made.
    virtual CMessageWriter* NewMessageWriter(const char* text, int width, int height) = 0;
    // The greeting message, text the platform's writer takes; never null.
    virtual const char* Message() const = 0;
    // Where the mouse pointer is on the screen; false when it is not known.
    virtual bool PointerOnScreen(StagePoint* screen) const = 0;

protected:
    ~CStagePlatform() = default;
};
