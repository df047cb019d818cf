// The boy of the snowball fight: he comes along his lane, calls the sled,
// throws, is hit in the face, and leaves towards the upper left.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CSnowballBoy : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kComing = 1,
        kThrowing = 2,
        kLeaving = 3,
    };
    CSnowballBoy(CDownhillScene* scene, HINSTANCE module, int phase);

    int Step() override;
    void SetPhase(int phase) override;
};
