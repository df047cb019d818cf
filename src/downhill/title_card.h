// The title picture, centred on the usable screen for the first five seconds;
// then it starts the ride.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CTitleCard : public CDownhillActor {
public:
    enum Phase {
        kShown = 1,
        kGone = 2,
    };
    CTitleCard(CDownhillScene* scene, int phase);

    int Step() override;
    void SetPhase(int phase) override;
    void Draw(CStageCanvas* canvas, const StageRect* clip) override;
};
