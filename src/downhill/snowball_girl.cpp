#include "downhill/snowball_girl.h"

#include "core/resource_ids.h"
#include "downhill/scene.h"
#include "downhill/tree.h"

namespace {

const StagePoint kGirlPlace = {115, 258};
enum { kFallenFrame = 3 };
const int kGirlFrames[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 3, -1};

} // namespace

CSnowballGirl::CSnowballGirl(CDownhillScene* scene, int phase)
    : CSnowballThrower(scene, kGirlId, kGirlPlace.x, kGirlFrames, kFallenFrame)
{
    AllocAnimRecords(1);
    SetAnimRecord(0, 0, 0, 140, 174, IDF_SNOWBALL_GIRL);
    SetPhase(phase);
}

void CSnowballGirl::OnHidden()
{
    PlaceAndLoadRecord(0);
}

void CSnowballGirl::PlaceForComing()
{
    // As many lane Steps from her place as the boy needs to reach his.
    m_records[0].x = kLaneStepX * g_fightSteps + kGirlPlace.x;
    m_records[0].y = kLaneStepY * g_fightSteps + kGirlPlace.y;
}

void CSnowballGirl::OnGone()
{
    // The last of the fight to leave sets the scenery going again.
    g_sceneryPaused = 0;
    CDownhillScene* stage = Stage();
    stage->SendPhase(kUpperLaneId, CTree::kUpperLane);
    stage->SendPhase(kLowerLaneId, CTree::kLowerLane);
}
