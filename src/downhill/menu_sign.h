// The signpost at the upper right of the stage; a left click on one of its
// four boards starts one of the scene's events.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CMenuSign : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kShown = 1,
    };
    CMenuSign(CDownhillScene* scene, int phase);

    int Step() override;
    void SetPhase(int phase) override;
    MouseAnswer OnMouse(SpriteMouse mouse) override;

    // The board (1 to 4) at a stage point, or 0 outside the boards.
    static int BoardAt(int stageX, int stageY);
};
