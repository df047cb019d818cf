#include "downhill/snowball_boy.h"

#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

// Three lane Steps beyond his place; the start loop adds the rest.
const POINT kBoyFirstStart = {662, 271};
enum { kBoyPlaceX = 398, kBoyBaseSteps = 3, kCoveredFrame = 3 };
const int kBoyFrames[] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 5, -1};

} // namespace

CSnowballBoy::CSnowballBoy(CDownhillScene* scene, HINSTANCE module, int phase) : CDownhillActor(scene, module, kBoyId)
{
    AllocAnimRecords(1);
    SetAnimRecord(0, 0, 0, 78, 92, 302);
    SetPhase(phase);
}

void CSnowballBoy::SetPhase(int phase)
{
    BeginPhase(phase);
    const CDownhillScene* stage = Stage();
    switch (phase) {
    case kHidden:
        Hide();
        break;
    case kComing: {
        // The girl reads the count to start as many lane Steps from her place.
        g_fightSteps = kBoyBaseSteps;
        int x = kBoyFirstStart.x, y = kBoyFirstStart.y;
        while (x < stage->ScreenWidth() && y < stage->ScreenHeight()) {
            x += kLaneStepX;
            y += kLaneStepY;
            ++g_fightSteps;
        }
        m_records[0].x = x;
        m_records[0].y = y;
        EnterRecord(0);
        g_boyCalled = 0;
        break;
    }
    case kThrowing:
        g_sceneryPaused = 1;
        EnterRecord(0);
        break;
    case kLeaving:
        g_sceneryPaused = 0;
        m_frame = kCoveredFrame;
        EnterRecord(0);
        break;
    default:
        break;
    }
}

int CSnowballBoy::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kComing:
        if (m_records[0].x > kBoyPlaceX) {
            MoveAlongLane(0);
        } else if (!g_boyCalled) {
            Stage()->SendPhase(kSledId, CSled::kCalled);
            g_boyCalled = 1;
        } else {
            SetPhase(kThrowing);
        }
        break;
    case kThrowing:
        m_frame = kBoyFrames[m_ticks];
        if (m_frame == -1)
            SetPhase(kLeaving);
        break;
    case kLeaving:
        // Gone once wholly above and left of the screen's corner.
        if (m_rect.right <= 0 && m_rect.bottom <= 0) {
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
