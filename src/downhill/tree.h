// Trees sliding past the sled: two endless lanes of randomly chosen firs, and
// the big tree that brings the bear and takes it away again.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CTree : public CDownhillActor {
public:
    enum Phase {
        kIdle = 0,
        kUpperLane = 1,      // the next Step starts a pass on the upper lane
        kLowerLane = 2,      // the same on the lower lane
        kPassingUpper = 3,
        kPassingLower = 4,
        kBigTreeComing = 5,  // the big tree enters, then passes
        kBigTreePassing = 6,
    };
    CTree(CDownhillScene* scene, int phase, int id);

    int Step() override;
    void SetPhase(int phase) override;

    int m_treeIndex;
    int m_bearAboard;

private:
    void StartPass();
    void Pass();
    void PassBigTree();
};
