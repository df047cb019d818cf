#include "downhill/snowball_girl.h"

#include "downhill/scene.h"
#include "downhill/tree.h"

namespace {

const POINT kGirlPlace = {115, 258};
enum { kFallenFrame = 3 };
const int kGirlFrames[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 3, -1};

} // namespace

CSnowballGirl::CSnowballGirl(CDownhillScene* scene, HINSTANCE module, int phase)
    : CDownhillActor(scene, module, kGirlId)
{
    AllocAnimRecords(1);
    SetAnimRecord(0, 0, 0, 140, 174, 306);
    SetPhase(phase);
}

void CSnowballGirl::SetPhase(int phase)
{
    BeginPhase(phase);
    switch (phase) {
    case kHidden:
        Hide();
        PlaceAndLoadRecord(0);
        break;
    case kComing:
        // As many lane Steps from her place as the boy needs to reach his.
        m_records[0].x = kLaneStepX * g_fightSteps + kGirlPlace.x;
        m_records[0].y = kLaneStepY * g_fightSteps + kGirlPlace.y;
        EnterRecord(0);
        break;
    case kThrowing:
        EnterRecord(0);
        break;
    case kLeaving:
        m_frame = kFallenFrame;
        EnterRecord(0);
        break;
    default:
        break;
    }
}

int CSnowballGirl::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kComing:
        if (m_records[0].x > kGirlPlace.x) {
            MoveAlongLane(0);
        } else {
            SetPhase(kThrowing);
        }
        break;
    case kThrowing:
        m_frame = kGirlFrames[m_ticks];
        if (m_frame == -1)
            SetPhase(kLeaving);
        break;
    case kLeaving:
        if (m_rect.right <= 0 && m_rect.bottom <= 0) {
            // The last of the fight to leave sets the scenery going again.
            g_sceneryPaused = 0;
            CDownhillScene* stage = Stage();
            stage->SendPhase(kUpperLaneId, CTree::kUpperLane);
            stage->SendPhase(kLowerLaneId, CTree::kLowerLane);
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
