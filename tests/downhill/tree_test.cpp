/*
 * Tests CTree through the DownhillTest fixture, driving trees by SetPhase, Step and scene
 * SendPhase and then reading their phase, picture index, shown flag and stage position. A lane
 * tree starts a pass on the Step after SetPhase, at a start point that depends on its picture. It
 * then moves by (-88, -44) each Step until it is wholly above and left of the stage origin. The
 * big tree moves the same way, and at (259, 107) it signals the sled, alternately putting the bear
 * on and taking it off.
 */
#include "downhill/tree.h"

#include "downhill/downhill_fixture.h"
#include "downhill/sled.h"

namespace {

class TreeTest : public DownhillTest {
protected:
    // Looks up the actor with this id through the fixture and returns it as a CTree.
    CTree* tree(int id) { return Actor<CTree>(id); }
};

} // namespace

TEST_F(TreeTest, LanesStartBeyondTheScreenByPicture)
{
    // Stage start points on 1024 x 740, by picture: a fir, two firs, a small fir.
    struct Case {
        // The phase given to SetPhase; one Step must turn it into phase + 2.
        int id, phase;
        // Indexed by m_treeIndex, because each picture has its own start point.
        StagePoint start[3];
    } cases[] = {
        {kUpperLaneId, 1, {{1104, 372}, {1104, 372}, {1104, 372}}},
        // Lower lane from (0, 337), (0, 341) and (0, 408): the lower edge ends the loop.
        {kLowerLaneId, 2, {{880, 777}, {880, 781}, {704, 760}}},
    };
    for (const Case& c : cases) {
        bool seen[3] = {};
        // Every pass is restarted by SetPhase, and all three pictures must turn up among the 40
        // passes.
        for (int pass = 0; pass < 40; ++pass) {
            tree(c.id)->SetPhase(c.phase);
            EXPECT_EQ(tree(c.id)->m_shown, 0);
            tree(c.id)->Step();
            int index = tree(c.id)->m_treeIndex;
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 3);
            seen[index] = true;
            EXPECT_EQ(tree(c.id)->m_phase, c.phase + 2);
            EXPECT_EQ(tree(c.id)->m_shown, 1);
            EXPECT_STAGE_AT(tree(c.id), c.start[index].x, c.start[index].y);
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "lane " << c.id << " never chose some picture";
    }
}

TEST_F(TreeTest, PassEndsPastTheStageOriginAndTheNextFollowsAfterOneHiddenStep)
{
    CTree* t = tree(kUpperLaneId);
    t->SetPhase(CTree::kUpperLane);
    t->Step();
    AnimRecord first = t->m_records[t->m_treeIndex];
    int steps = 0;
    // The 100-step bound stops a pass that never ends from looping forever.
    while (t->m_phase == CTree::kPassingUpper && steps < 100) {
        StagePoint before = StagePos(t);
        t->Step();
        ++steps;
        if (t->m_phase == CTree::kPassingUpper) {
            StagePoint after = StagePos(t);
            ASSERT_EQ(after.x, before.x - 88);
            ASSERT_EQ(after.y, before.y - 44);
            ASSERT_EQ(t->m_shown, 1);
        }
    }
    ASSERT_EQ(t->m_phase, CTree::kUpperLane) << "the pass never ended";
    EXPECT_EQ(t->m_shown, 0);
    // It ended on the first Step that took it wholly above and left of the origin.
    int x = first.x - steps * 88, y = first.y - steps * 44;
    EXPECT_TRUE(x < -first.width && y < -first.height);
    // One Step earlier the tree was not yet fully past the origin, so the pass ended on the first
    // Step that could end it.
    EXPECT_FALSE(x + 88 < -first.width && y + 44 < -first.height);

    // All three upper pictures start at (1104, 372), so the check holds whichever picture is
    // chosen.
    t->Step();
    EXPECT_EQ(t->m_phase, CTree::kPassingUpper);
    EXPECT_EQ(t->m_shown, 1);
    EXPECT_STAGE_AT(t, 1104, 372);
}

TEST_F(TreeTest, PausedSceneryFreezesTreesAndKeepsLeftOnesHidden)
{
    CTree* upper = tree(kUpperLaneId);
    CTree* lower = tree(kLowerLaneId);
    upper->SetPhase(CTree::kUpperLane);
    upper->Step();
    upper->Step();
    // The lower tree has just gone past the origin.
    lower->SetPhase(CTree::kLowerLane);
    lower->Step();
    AnimRecord& r = lower->m_records[lower->m_treeIndex];
    // One pixel beyond the picture's size in each direction, so the next Step finds the tree fully
    // past the origin.
    r.x = -r.width - 1;
    r.y = -r.height - 1;

    g_sceneryPaused = 1;
    // While paused the tree is hidden but stays in its passing phase.
    lower->Step();
    EXPECT_EQ(lower->m_phase, CTree::kPassingLower) << "no new pass while paused";
    EXPECT_EQ(lower->m_shown, 0);
    StagePoint frozen = StagePos(upper);
    for (int i = 0; i < 10; ++i) {
        upper->Step();
        lower->Step();
    }
    EXPECT_STAGE_AT(upper, frozen.x, frozen.y);
    EXPECT_EQ(upper->m_shown, 1);
    EXPECT_EQ(lower->m_phase, CTree::kPassingLower);
    EXPECT_EQ(lower->m_shown, 0);

    g_sceneryPaused = 0;
    // Once unpaused, the upper tree moves one normal stride from where it froze.
    upper->Step();
    EXPECT_STAGE_AT(upper, frozen.x - 88, frozen.y - 44);
    // The first Step after the pause ends the pass, and the second starts a new one.
    lower->Step();
    EXPECT_EQ(lower->m_phase, CTree::kLowerLane);
    lower->Step();
    EXPECT_EQ(lower->m_phase, CTree::kPassingLower);
    EXPECT_EQ(lower->m_shown, 1);
}

TEST_F(TreeTest, BigTreePutsTheBearOnAndTakesItOffAlternately)
{
    Ticks(50);  // the ride has begun
    g_headOnSled = 1;  // no chance wave gets in the way of the phases below
    CTree* big = tree(kBigTreeId);
    scene->SendPhase(kBigTreeId, CTree::kBigTreeComing);
    // SendPhase has already stepped the tree once, since the phase is now kBigTreePassing.
    EXPECT_EQ(big->m_phase, CTree::kBigTreePassing);
    EXPECT_EQ(big->m_treeIndex, 3);
    EXPECT_STAGE_AT(big, 1051, 503);
    EXPECT_EQ(big->m_rect.right - big->m_rect.left, 151);

    // Nine lane Steps to the sled's point.
    Ticks(8);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
    Ticks(1);
    // After nine strides from (1051, 503), the tree is at (1051 - 9*88, 503 - 9*44) = (259, 107),
    // which is the sled's point.
    EXPECT_STAGE_AT(big, 259, 107);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kBearBoarding);
    EXPECT_EQ(big->m_bearAboard, 1);

    // The tree goes on and leaves; the sled calls it back after the ride, and
    // the tree, stepped after the sled, takes its first Step in that tick.
    Ticks(31);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kBearBoarding);
    EXPECT_EQ(big->m_phase, CTree::kIdle);
    EXPECT_EQ(big->m_shown, 0);
    Ticks(1);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kBearAboard);
    EXPECT_EQ(big->m_phase, CTree::kBigTreePassing);
    // This is one stride on from (1051, 503), the Step taken in the same tick as the recall.
    EXPECT_STAGE_AT(big, 963, 459);

    // The second crossing takes the bear off.
    Ticks(7);
    EXPECT_EQ(big->m_bearAboard, 1);
    Ticks(1);
    // Eight strides from (963, 459) reach (259, 107) again.
    EXPECT_STAGE_AT(big, 259, 107);
    EXPECT_EQ(big->m_bearAboard, 0);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
    Ticks(1);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
    EXPECT_EQ(Actor(kSledId)->m_ticks, 1);
}

TEST_F(TreeTest, BigTreeStandingOnTheCrossingSignalsEveryStep)
{
    CTree* big = tree(kBigTreeId);
    big->SetPhase(CTree::kBigTreeComing);
    for (int i = 0; i < 8; ++i)
        big->Step();
    g_sceneryPaused = 1;
    // Pins the tree at the crossing; with the scenery paused it stays there.
    big->m_records[3].x = 259;
    big->m_records[3].y = 107;
    const int expected[] = {3, 1, 3, 1};
    for (int phase : expected) {
        Actor(kSledId)->SetPhase(CSled::kHidden);
        big->Step();
        // Each Step at the point signals the sled again, flipping between the two phases.
        EXPECT_EQ(Actor(kSledId)->m_phase, phase);
    }
    EXPECT_EQ(big->m_phase, CTree::kBigTreePassing);
}

TEST_F(TreeTest, SecondClickOnBoardOneKeepsTheBearFlag)
{
    CTree* big = tree(kBigTreeId);
    scene->SendPhase(kBigTreeId, CTree::kBigTreeComing);
    for (int i = 0; i < 9; ++i)
        big->Step();
    EXPECT_EQ(big->m_bearAboard, 1);
    // A second kBigTreeComing does not reset the bear flag, so the next crossing takes the bear
    // off.
    scene->SendPhase(kBigTreeId, CTree::kBigTreeComing);
    EXPECT_EQ(big->m_bearAboard, 1);
    Actor(kSledId)->SetPhase(CSled::kBearAboard);
    for (int i = 0; i < 9; ++i)
        big->Step();
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding) << "the next crossing takes the bear off";
}
