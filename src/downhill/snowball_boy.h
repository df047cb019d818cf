// The boy of the snowball fight: he comes along his lane, calls the sled,
// throws, is hit in the face, and leaves towards the upper left.
#pragma once
#include "downhill/snowball_thrower.h"

class CDownhillScene;

class CSnowballBoy : public CSnowballThrower {
public:
    CSnowballBoy(CDownhillScene* scene, int phase);

private:
    void PlaceForComing() override;
    bool ReadyToThrow() override;
    void OnThrowing() override;
    void OnLeaving() override;
};
