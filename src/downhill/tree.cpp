#include "downhill/tree.h"

#include <stdlib.h>

#include "core/resource_ids.h"
#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

enum { kLaneTreeCount = 3, kBigTreeRecord = 3 };
// The big tree's lane runs through this stage point, where it covers the sled.
const StagePoint kCrossing = {259, 107};
// The upper lane starts from here; the lower one from the stage's lower left
// corner.
const StagePoint kUpperStart = {400, 20};

} // namespace

CTree::CTree(CDownhillScene* scene, int phase, int id)
    : CDownhillActor(scene, id), m_treeIndex(0), m_bearAboard(0)
{
    AllocAnimRecords(4);
    SetAnimRecord(0, 0, 0, 104, 143, IDF_TREE_1);
    SetAnimRecord(1, 0, 0, 135, 139, IDF_TREE_2);
    SetAnimRecord(2, 0, 0, 54, 72, IDF_TREE_3);
    SetAnimRecord(kBigTreeRecord, 0, 0, 151, 177, IDF_BIG_TREE);
    SetPhase(phase);
}

void CTree::SetPhase(int phase)
{
    BeginPhase(phase);
    CDownhillScene* stage = Stage();
    switch (phase) {
    case kIdle:
        Hide();
        PlaceAndLoadRecord(0);
        break;
    case kUpperLane:
    case kLowerLane:
        // The next Step starts the pass.
        Hide();
        break;
    case kBigTreeComing: {
        StagePoint start = stage->LaneStart(kCrossing.x, kCrossing.y);
        m_records[kBigTreeRecord].x = start.x;
        m_records[kBigTreeRecord].y = start.y;
        EnterRecord(kBigTreeRecord);
        m_treeIndex = kBigTreeRecord;
        SetPhase(kBigTreePassing);
        break;
    }
    default:
        break;
    }
}

void CTree::StartPass()
{
    CDownhillScene* stage = Stage();
    m_treeIndex = rand() % kLaneTreeCount;
    AnimRecord& r = m_records[m_treeIndex];
    // The lower lane's tree stands with its lower left corner on the stage's.
    StagePoint from = m_phase == kUpperLane ? kUpperStart : StagePoint{0, kStageHeight - r.height};
    StagePoint start = stage->LaneStart(from.x, from.y);
    r.x = start.x;
    r.y = start.y;
    EnterRecord(m_treeIndex);
    SetPhase(m_phase == kUpperLane ? kPassingUpper : kPassingLower);
}

void CTree::Pass()
{
    AnimRecord& r = m_records[m_treeIndex];
    if (!g_sceneryPaused)
        MoveAlongLane(m_treeIndex);
    // Wholly above and left of the stage origin: the pass is over.
    if (r.x < -r.width && r.y < -r.height) {
        Hide();
        if (!g_sceneryPaused)
            SetPhase(m_phase == kPassingUpper ? kUpperLane : kLowerLane);
    }
}

void CTree::PassBigTree()
{
    AnimRecord& r = m_records[kBigTreeRecord];
    if (!g_sceneryPaused)
        MoveAlongLane(kBigTreeRecord);
    // Checked on every Step, also while the scenery stands still.
    if (r.x == kCrossing.x && r.y == kCrossing.y) {
        Stage()->SendPhase(kSledId, m_bearAboard == 0 ? CSled::kBearBoarding : CSled::kRiding);
        m_bearAboard = 1 - m_bearAboard;
    }
    if (r.x < -r.width && r.y < -r.height)
        SetPhase(kIdle);
}

int CTree::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kUpperLane:
    case kLowerLane:
        StartPass();
        break;
    case kPassingUpper:
    case kPassingLower:
        Pass();
        break;
    case kBigTreePassing:
        PassBigTree();
        break;
    default:
        break;
    }
    return 0;
}
