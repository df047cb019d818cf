/*
 * Checks the downhill scene's layout and dispatch against the fixture's screens and the fixed
 * sprite list. It covers where the 640 × 480 stage and the lane starts sit on screens of several
 * sizes, and the order and starting phase of the actors. It also covers how a source path is
 * turned into the scene's folder, how phases and records reach actors, the title card's hand-over
 * at Step 50, and the rule for left clicks once the message is shown.
 */
#include "downhill/scene.h"

#include <string.h>

#include "downhill/downhill_fixture.h"
#include "downhill/menu_sign.h"
#include "downhill/sled.h"
#include "downhill/title_card.h"
#include "downhill/tree.h"

// The expected origins are (width − 640) / 2 and (height − 480) / 2, so 1024 × 740 gives 192, 130.
// A 639-wide screen gives 0 rather than −1 because C++ integer division truncates toward zero, and
// smaller screens give negative origins such as −20, −5.
TEST_F(DownhillTest, StageIsCentredOnTheUsableScreen)
{
    struct Case {
        int width, height, x, y;
    } cases[] = {
        {1024, 740, 192, 130},
        {640, 480, 0, 0},
        {639, 480, 0, 0},
        {600, 470, -20, -5},
        {1920, 1040, 640, 280},
    };
    for (const Case& c : cases) {
        UseScreen(c.width, c.height);
        EXPECT_EQ(scene->m_stageX, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(scene->m_stageY, c.y) << c.width << " x " << c.height;
    }
}

// Each case matches stepping by (88, 44) until x reaches the width or y the height. From (259,
// 107) on 1024 × 740, eight steps leave x at 963 and the ninth gives (1051, 503). From (0, 337), y
// reaches 777 on the tenth step before x reaches 1024, and a point already on or past an edge
// comes back unchanged.
TEST_F(DownhillTest, LaneStartLiesBeyondTheScreenOnTheLaneThroughThePoint)
{
    struct Case {
        int width, height, x0, y0, x, y;
    } cases[] = {
        {1024, 740, 259, 107, 1051, 503},  // the big tree: nine lane steps
        {1024, 740, 252, 131, 1044, 527},  // the snowman
        {1024, 740, 247, 177, 1039, 573},  // the drift
        {1024, 740, 0, 337, 880, 777},     // the lower edge ends the loop first
        {800, 600, 0, 337, 528, 601},
        {1024, 740, 1024, 10, 1024, 10},   // already at the right edge
        {1024, 740, 10, 740, 10, 740},     // already at the lower edge
        {1024, 740, 2000, 2000, 2000, 2000},
    };
    for (const Case& c : cases) {
        UseScreen(c.width, c.height);
        StagePoint p = scene->LaneStart(c.x0, c.y0);
        EXPECT_EQ(p.x, c.x) << c.x0 << "," << c.y0 << " on " << c.width << " x " << c.height;
        EXPECT_EQ(p.y, c.y) << c.x0 << "," << c.y0 << " on " << c.width << " x " << c.height;
    }
}

// List position sets the order in which actors are stepped within a tick, so the upper lane draws
// its random tree before the lower one.
TEST_F(DownhillTest, ActorsAreListedSledFirstAndTheSignLast)
{
    const int listOrder[] = {kSledId,  kUpperLaneId, kLowerLaneId, kBigTreeId, kBoyId,
                             kGirlId,  kObstacleId,  kTitleCardId, kOverlayId, kMenuSignId};
    const int count = sizeof listOrder / sizeof listOrder[0];
    ASSERT_EQ(scene->GetSpriteCount(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(scene->GetSprite(i)->m_id, listOrder[i]) << "list position " << i;

    // Only the title card plays from the start.
    for (int i = 0; i < count; ++i) {
        const CSprite* actor = scene->GetSprite(i);
        EXPECT_EQ(actor->m_phase, actor->m_id == kTitleCardId ? 1 : 0) << "actor " << actor->m_id;
        EXPECT_EQ(actor->m_shown, actor->m_id == kTitleCardId ? 1 : 0) << "actor " << actor->m_id;
    }
}

TEST_F(DownhillTest, SceneIsNamedSledInFolderDownhill)
{
    EXPECT_STREQ(scene->Name(), "sled");
    EXPECT_STREQ(scene->Folder(), "downhill");
}

// Forward, back or mixed separators, with or without an extension, must all leave no '/' in the
// result, and a stage scene built on it must still report the folder "downhill".
TEST(DownhillSourcePath, FolderComesOutWhateverTheSeparators)
{
    const char* paths[] = {
        "/work/festling/src/downhill/scene.cpp",
        "C:\\work\\festling\\src\\downhill\\scene.cpp",
        "C:/work/festling/src\\downhill/scene.cpp",
        "../../src/downhill/scene.cpp",
        "downhill/scene.cpp",
        "downhill\\scene",
    };
    for (const char* path : paths) {
        char normal[260];
        CDownhillScene::SourcePathForFolder(path, normal, sizeof normal);
        EXPECT_EQ(strchr(normal, '/'), nullptr) << path;
        CStageTestPlatform platform;
        CStageScene stage(&platform, nullptr, "sled", normal);
        EXPECT_STREQ(stage.Folder(), "downhill") << path;
    }
}

// The only NUL in the 600-character input is the one strcpy writes at index 579. The buffer is
// prefilled with '#' and only 200 bytes are offered, so an unchanged byte 200 shows the limit
// held, and the result must keep the path's backslashed end.
TEST(DownhillSourcePath, LongPathKeepsItsEnd)
{
    char path[600];
    memset(path, 'a', sizeof path);
    path[0] = '/';
    path[300] = '/';
    strcpy(path + 560, "/downhill/scene.cpp");
    char normal[260];
    memset(normal, '#', sizeof normal);
    CDownhillScene::SourcePathForFolder(path, normal, 200);
    EXPECT_EQ(normal[200], '#') << "wrote past the buffer";
    EXPECT_LT(strlen(normal), 200u);
    EXPECT_STREQ(normal + strlen(normal) - strlen("\\downhill\\scene.cpp"), "\\downhill\\scene.cpp");
}

// Ids 99 and 0 name no actor, so every actor but the sled keeps its starting phase: 1 for the
// title card and 0 for the rest.
TEST_F(DownhillTest, SendPhaseReachesTheActorAtOnceAndIgnoresUnknownIds)
{
    scene->SendPhase(kSledId, CSled::kRiding);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
    EXPECT_EQ(Actor(kSledId)->m_shown, 1);
    scene->SendPhase(99, 1);
    scene->SendPhase(0, 1);
    for (int i = 0; i < scene->GetSpriteCount(); ++i) {
        const CSprite* actor = scene->GetSprite(i);
        if (actor->m_id != kSledId)
            EXPECT_EQ(actor->m_phase, actor->m_id == kTitleCardId ? 1 : 0) << "actor " << actor->m_id;
    }
}

// Record 2 holds stage (254, 108), 156 × 181, and the result is offset by the stage origin (192,
// 130) of the fixture's default screen.
TEST_F(DownhillTest, PlaceAtRecordAddsTheStageOrigin)
{
    CAnimSprite* sled = Actor(kSledId);
    scene->PlaceAtRecord(sled, 2);
    EXPECT_EQ(sled->m_rect.left, 192 + 254);
    EXPECT_EQ(sled->m_rect.top, 130 + 108);
    EXPECT_EQ(sled->m_rect.right, 192 + 254 + 156);
    EXPECT_EQ(sled->m_rect.bottom, 130 + 108 + 181);
}

TEST_F(DownhillTest, TitleCardHandsOverAtStepFifty)
{
    Ticks(49);
    EXPECT_EQ(Actor(kTitleCardId)->m_phase, CTitleCard::kShown);
    EXPECT_EQ(Actor(kTitleCardId)->m_shown, 1);
    for (int id : {kSledId, kMenuSignId, kUpperLaneId, kLowerLaneId})
        EXPECT_EQ(Actor(id)->m_phase, 0) << "actor " << id;

    Ticks(1);
    EXPECT_EQ(Actor(kTitleCardId)->m_phase, CTitleCard::kGone);
    EXPECT_EQ(Actor(kTitleCardId)->m_shown, 0);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
    EXPECT_EQ(Actor(kSledId)->m_shown, 1);
    EXPECT_EQ(Actor(kMenuSignId)->m_phase, CMenuSign::kShown);
    EXPECT_EQ(Actor(kMenuSignId)->m_shown, 1);
    // The lanes wait, hidden, for their next Step to start a pass.
    EXPECT_EQ(Actor(kUpperLaneId)->m_phase, CTree::kUpperLane);
    EXPECT_EQ(Actor(kLowerLaneId)->m_phase, CTree::kLowerLane);
    EXPECT_EQ(Actor(kUpperLaneId)->m_shown, 0);

    // Next tick: the upper lane draws its tree before the lower lane.
    srand(kSeed);
    int upper = rand() % 3;
    int lower = rand() % 3;
    srand(kSeed);
    Ticks(1);
    EXPECT_EQ(Actor<CTree>(kUpperLaneId)->m_treeIndex, upper);
    EXPECT_EQ(Actor<CTree>(kLowerLaneId)->m_treeIndex, lower);
    EXPECT_EQ(Actor(kUpperLaneId)->m_phase, CTree::kPassingUpper);
    EXPECT_EQ(Actor(kLowerLaneId)->m_phase, CTree::kPassingLower);
    EXPECT_EQ(Actor(kSledId)->m_frame, 1);
}

// g_messageShown is reset on each pass because the previous actor left it at 1. With the message
// shown, the other messages are still taken, and only a left press comes back as a right click.
TEST_F(DownhillTest, LeftClickOpensTheCardOnlyOnceTheMessageIsShown)
{
    // Away from the signpost's boards, so the sign only applies the click rule.
    platform.SetPointer(0, 0);
    for (int i = 0; i < scene->GetSpriteCount(); ++i) {
        CSprite* actor = scene->GetSprite(i);
        g_messageShown = 0;
        EXPECT_EQ(actor->OnMouse(kMouseLeftDown), kMouseTaken) << "actor " << actor->m_id << " before the message";

        g_messageShown = 1;
        for (SpriteMouse other : {kMouseMove, kMouseLeftUp, kMouseLeftDouble, kMouseKey})
            EXPECT_EQ(actor->OnMouse(other), kMouseTaken) << "actor " << actor->m_id << " mouse " << other;
        EXPECT_EQ(actor->OnMouse(kMouseLeftDown), kMouseAsRightClick) << "actor " << actor->m_id;
    }
}
