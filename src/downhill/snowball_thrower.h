// What the boy and the girl of the snowball fight share: they come along a
// lane to their place, throw through a table of frames, and leave along the
// lane with the frame of their last throw until they are wholly above and
// left of the screen's corner. Each says where it starts, when it is ready
// to throw, and what it does on the way and once gone.
#pragma once
#include "downhill/downhill_actor.h"

class CDownhillScene;

class CSnowballThrower : public CDownhillActor {
public:
    enum Phase {
        kHidden = 0,
        kComing = 1,
        kThrowing = 2,
        kLeaving = 3,
    };

    int Step() override;
    void SetPhase(int phase) final;

protected:
    // placeX: the lane x of record 0 at which the thrower stands.
    // throwFrames: the frame of each Step of the throw, counted from the
    // phase's start, ending in -1. leavingFrame: the frame it leaves with.
    CSnowballThrower(CDownhillScene* scene, int id, int placeX, const int* throwFrames,
                     int leavingFrame);

    // Hidden: whatever more than hiding the thrower needs.
    virtual void OnHidden() {}
    // Coming: the thrower's start on its lane, in record 0.
    virtual void PlaceForComing() = 0;
    // At its place: true once it may throw (asked on every Step there).
    virtual bool ReadyToThrow() { return true; }
    virtual void OnThrowing() {}
    virtual void OnLeaving() {}
    // Wholly off the screen: the thrower hides after this.
    virtual void OnGone() {}

private:
    int m_placeX;
    const int* m_throwFrames;
    int m_leavingFrame;
};
