// What the downhill actors share: nothing drawn once an actor is done, the
// click rule, and the moves between the records of their animation table.
#pragma once

#include "stage/sprite.h"

class CDownhillScene;

class CDownhillActor : public CAnimSprite {
public:
    CDownhillActor(CDownhillScene* scene, int id);

    // Draws keyed on the strip's top-left pixel until the actor is done.
    void Draw(CStageCanvas* canvas, const StageRect* clip) override;
    // Once the message is on screen a left click acts as a right click.
    MouseAnswer OnMouse(SpriteMouse mouse) override;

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
