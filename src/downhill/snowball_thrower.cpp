/*
 * Runs the thrower's cycle of hidden, coming, throwing and leaving, calling the subclass hooks at
 * each change of phase. Step moves record 0 along the lane, reads frames from the throw table, and
 * hides the thrower once it is wholly beyond the screen's corner.
 */
#include "downhill/snowball_thrower.h"

CSnowballThrower::CSnowballThrower(CDownhillScene* scene, int id, int placeX,
                                   const int* throwFrames, int leavingFrame)
    : CDownhillActor(scene, id), m_placeX(placeX), m_throwFrames(throwFrames), m_leavingFrame(leavingFrame)
{
}

void CSnowballThrower::SetPhase(int phase)
{
    BeginPhase(phase);
    switch (phase) {
    case kHidden:
        Hide();
        OnHidden();
        break;
    case kComing:
        PlaceForComing();
        EnterRecord(0);
        break;
    case kThrowing:
        OnThrowing();
        EnterRecord(0);
        break;
    case kLeaving:
        OnLeaving();
        // This is set after BeginPhase has reset the frame to 0, so the leaving thrower keeps the
        // picture of its throw.
        m_frame = m_leavingFrame;
        EnterRecord(0);
        break;
    default:
        break;
    }
}

int CSnowballThrower::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kComing:
        // Lane Steps are 88 wide, so the thrower stops at the first x at or below m_placeX, not
        // exactly on it.
        if (m_records[0].x > m_placeX)
            MoveAlongLane(0);
        else if (ReadyToThrow())
            SetPhase(kThrowing);
        break;
    case kThrowing:
        // m_ticks is 1 on the first throwing Step, so entry 0 is never read. The -1 entry ends the
        // throw.
        m_frame = m_throwFrames[m_ticks];
        if (m_frame == -1)
            SetPhase(kLeaving);
        break;
    case kLeaving:
        // Gone once wholly above and left of the screen's corner.
        if (m_rect.right <= 0 && m_rect.bottom <= 0) {
            OnGone();
            SetPhase(kHidden);
        } else {
            MoveAlongLane(0);
        }
        break;
    default:
        break;
    }
    return 0;
}
