// What the downhill actors share: nothing drawn once an actor is done, the
// click rule, and the moves between the records of their animation table.
#pragma once
#include <windows.h>

#include "engine/sprite.h"

class CDownhillScene;

class CDownhillActor : public CAnimSprite {
public:
    CDownhillActor(CDownhillScene* scene, HINSTANCE module, int id);

    // Draws keyed on the strip's top-left pixel until the actor is done.
    void Draw(HDC dc, const RECT* clip) override;
    // Once the message is on screen a left click acts as a right click.
    void OnMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CDownhillScene* Stage() const;
    // The common start of every SetPhase: the new phase, shown from frame 0,
    // its Steps counted from 0.
    void BeginPhase(int phase);
    // Places the actor at its record, then loads the record's picture.
    void PlaceAndLoadRecord(int index);
    // Places and loads the actor at its record and shows it.
    void EnterRecord(int index);
    // One lane Step of the record, after which the actor is placed at it again.
    void MoveAlongLane(int index);
};
