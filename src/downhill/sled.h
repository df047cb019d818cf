// The sled with two children: it stays at the middle of the stage while the
// scenery passes, waves, carries the bear, is hit by a snowball and at last
// ploughs into the snowdrift.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CSled : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kRiding = 1,
        kWaving = 2,
        kBearBoarding = 3,  // the bear jumps on from the big tree
        kBearAboard = 4,    // waits for the big tree to take the bear again
        kHitBySnowball = 5,
        kPloughing = 6,     // into the snowdrift
        kCalled = 7,        // the boy calls; then the snowball hits
    };
    CSled(CDownhillScene* scene, int phase);

    int Step() override;
    void SetPhase(int phase) override;
};
