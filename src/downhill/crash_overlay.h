// What is left on the sled after a crash: the snowman's head sitting on the
// children until it bursts, or the children's legs kicking out of the drift.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CCrashOverlay : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kHeadOnSled = 1,
        kLegsInDrift = 2,
    };
    CCrashOverlay(CDownhillScene* scene, int phase);

    int Step() override;
    void SetPhase(int phase) override;
};
