// The girl of the snowball fight: she arrives on the lower lane on the same
// Step as the boy, throws, falls, and on leaving restarts the tree lanes.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CSnowballGirl : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kComing = 1,
        kThrowing = 2,
        kLeaving = 3,
    };
    CSnowballGirl(CDownhillScene* scene, HINSTANCE module, int phase);

    int Step() override;
    void SetPhase(int phase) override;
};
