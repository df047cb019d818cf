#include "downhill/snowball_boy.h"

#include "core/resource_ids.h"
#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

// Three lane Steps beyond his place; the start loop adds the rest.
const StagePoint kBoyFirstStart = {662, 271};
enum { kBoyPlaceX = 398, kBoyBaseSteps = 3, kCoveredFrame = 3 };
const int kBoyFrames[] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 5, -1};

} // namespace

CSnowballBoy::CSnowballBoy(CDownhillScene* scene, int phase)
    : CSnowballThrower(scene, kBoyId, kBoyPlaceX, kBoyFrames, kCoveredFrame)
{
    AllocAnimRecords(1);
    SetAnimRecord(0, 0, 0, 78, 92, IDF_SNOWBALL_BOY);
    SetPhase(phase);
}

void CSnowballBoy::PlaceForComing()
{
    // The girl reads the count to start as many lane Steps from her place.
    int steps = 0;
    StagePoint start = Stage()->LaneStart(kBoyFirstStart.x, kBoyFirstStart.y, &steps);
    g_fightSteps = kBoyBaseSteps + steps;
    m_records[0].x = start.x;
    m_records[0].y = start.y;
    g_boyCalled = 0;
}

bool CSnowballBoy::ReadyToThrow()
{
    // At his place he first calls the sled, and throws on the next Step.
    if (g_boyCalled)
        return true;
    Stage()->SendPhase(kSledId, CSled::kCalled);
    g_boyCalled = 1;
    return false;
}

void CSnowballBoy::OnThrowing()
{
    g_sceneryPaused = 1;
}

void CSnowballBoy::OnLeaving()
{
    g_sceneryPaused = 0;
}
