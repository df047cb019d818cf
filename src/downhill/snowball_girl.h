// The girl of the snowball fight: she arrives on the lower lane on the same
// Step as the boy, throws, falls, and on leaving restarts the tree lanes.
#pragma once
#include "downhill/snowball_thrower.h"

class CDownhillScene;

class CSnowballGirl : public CSnowballThrower {
public:
    CSnowballGirl(CDownhillScene* scene, int phase);

private:
    void OnHidden() override;
    void PlaceForComing() override;
    void OnGone() override;
};
