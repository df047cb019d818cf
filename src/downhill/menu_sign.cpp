/*
 * Builds the signpost from one record and turns left clicks on it into scene events. The cursor's
 * current position, made relative to the stage origin, is matched against four boards. Each board
 * sends phases to other actors by id, and board 4 also hides the sign.
 */
#include "downhill/menu_sign.h"

#include "core/resource_ids.h"
#include "downhill/obstacle.h"
#include "downhill/scene.h"
#include "downhill/snowball_boy.h"
#include "downhill/snowball_girl.h"
#include "downhill/tree.h"

namespace {

// The boards in stage coordinates: one column, four rows (inclusive).
enum { kBoardLeft = 480, kBoardRight = 574 };
struct BoardRows {
    int top;
    int bottom;
};
// Rows are tried in order and their bounds are inclusive. Gaps such as y 83 to 88 match no board.
// For example, stage point (500, 95) gives board 2.
const BoardRows kBoards[] = {{58, 82}, {89, 114}, {120, 144}, {151, 176}};

} // namespace

CMenuSign::CMenuSign(CDownhillScene* scene, int phase) : CDownhillActor(scene, kMenuSignId)
{
    AllocAnimRecords(1);
    SetAnimRecord(0, 405, 4, 184, 198, IDF_MENU_SIGN);
    SetPhase(phase);
}

void CMenuSign::SetPhase(int phase)
{
    BeginPhase(phase);
    switch (phase) {
    case kHidden:
        Hide();
        PlaceAndLoadRecord(0);
        break;
    case kShown:
        Show();
        break;
    default:
        break;
    }
}

int CMenuSign::Step()
{
    ++m_ticks;
    return 0;
}

int CMenuSign::BoardAt(int stageX, int stageY)
{
    if (stageX < kBoardLeft || stageX > kBoardRight)
        return 0;
    for (int i = 0; i < static_cast<int>(sizeof kBoards / sizeof kBoards[0]); ++i) {
        if (stageY >= kBoards[i].top && stageY <= kBoards[i].bottom)
            return i + 1;
    }
    return 0;
}

MouseAnswer CMenuSign::OnMouse(SpriteMouse mouse)
{
    // Any other mouse message is swallowed without choosing a board.
    if (mouse != kMouseLeftDown)
        return kMouseTaken;
    // The answer is fixed before any board acts. So while the message is up, every left click
    // returns a right click, whether or not a board is hit.
    const MouseAnswer answer = ClickRuleAnswer(mouse);

    // The board is where the cursor is now, not the point the message carries.
    CDownhillScene* stage = Stage();
    StagePoint cursor;
    // With no cursor point on the stage, no board is chosen.
    if (!stage->PointerOnStage(&cursor))
        return answer;
    switch (BoardAt(cursor.x - stage->m_stageX, cursor.y - stage->m_stageY)) {
    case 1:
        stage->SendPhase(kBigTreeId, CTree::kBigTreeComing);
        break;
    case 2:
        // The boy first: the girl's start depends on the steps he counts.
        stage->SendPhase(kBoyId, CSnowballBoy::kComing);
        stage->SendPhase(kGirlId, CSnowballGirl::kComing);
        break;
    case 3:
        stage->SendPhase(kObstacleId, CObstacle::kSnowman);
        break;
    case 4:
        stage->SendPhase(kObstacleId, CObstacle::kDrift);
        // Only this board hides the sign, placing it back at its record.
        SetPhase(kHidden);
        break;
    default:
        break;
    }
    return answer;
}
