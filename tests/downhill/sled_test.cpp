/*
 * Drives the sled actor by calling its Step directly, so no other actor moves between Steps. Phase
 * changes go through SetPhase, and results are read from the sled's phase, frame, tick count and
 * rect. Outside effects are checked through the big tree's and the crash overlay's phases.
 * g_headOnSled decides whether the ride may break into a wave.
 */
#include "downhill/sled.h"

#include <vector>

#include "downhill/crash_overlay.h"
#include "downhill/downhill_fixture.h"
#include "downhill/tree.h"

namespace {

class SledTest : public DownhillTest {
protected:
    CAnimSprite* sled() { return Actor(kSledId); }

    // Steps only the sled, as the scene would, and returns the frames shown.
    std::vector<int> StepFrames(int count)
    {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i) {
            sled()->Step();
            frames.push_back(sled()->m_frame);
        }
        return frames;
    }
};

} // namespace

// Every listed phase resets frame and tick count to 0. Phase 0 uses the riding rect but is hidden.
// Phase 4 is left out because it keeps whatever picture and place the previous phase set.
TEST_F(SledTest, EachPhaseStandsOnItsRecord)
{
    struct Case {
        int phase, x, y, width, height, shown;
    } cases[] = {
        {0, 250, 154, 160, 135, 0}, {1, 250, 154, 160, 135, 1}, {2, 250, 122, 160, 167, 1},
        {3, 254, 108, 156, 181, 1}, {5, 250, 147, 160, 142, 1}, {6, 232, 137, 156, 113, 1},
        {7, 250, 154, 160, 135, 1},
    };
    for (const Case& c : cases) {
        sled()->SetPhase(c.phase);
        EXPECT_STAGE_AT(sled(), c.x, c.y);
        EXPECT_EQ(sled()->m_rect.right - sled()->m_rect.left, c.width) << "phase " << c.phase;
        EXPECT_EQ(sled()->m_rect.bottom - sled()->m_rect.top, c.height) << "phase " << c.phase;
        EXPECT_EQ(sled()->m_shown, c.shown) << "phase " << c.phase;
        EXPECT_EQ(sled()->m_frame, 0) << "phase " << c.phase;
        EXPECT_EQ(sled()->m_ticks, 0) << "phase " << c.phase;
    }
    // Phase 4 keeps the bear's picture and place and shows frame 2.
    sled()->SetPhase(CSled::kBearBoarding);
    sled()->SetPhase(CSled::kBearAboard);
    EXPECT_STAGE_AT(sled(), 254, 108);
    EXPECT_EQ(sled()->m_frame, 2);
}

// The riding loop shows 1, 2, 3, 0. With the head aboard, 4000 further Steps must never leave
// riding.
TEST_F(SledTest, RideLoopsFourFramesAndWavesOnlyWithoutTheHead)
{
    // With the head on the sled no wave comes, however long the ride.
    g_headOnSled = 1;
    sled()->SetPhase(CSled::kRiding);
    EXPECT_EQ(StepFrames(8), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    for (int i = 0; i < 4000; ++i) {
        sled()->Step();
        ASSERT_EQ(sled()->m_phase, CSled::kRiding) << "waved with the head aboard at Step " << i;
    }

    // Without it a wave comes, always right after a frame-3 Step.
    g_headOnSled = 0;
    sled()->SetPhase(CSled::kRiding);
    int waves = 0;
    for (int i = 0; i < 4000 && waves < 3; ++i) {
        // The tick count is read before the Step, so (ticks + 1) % 4 == 3 marks a Step that would
        // have shown frame 3.
        int ticks = sled()->m_ticks;
        sled()->Step();
        if (sled()->m_phase == CSled::kWaving) {
            ++waves;
            EXPECT_EQ((ticks + 1) % 4, 3) << "a wave began on a Step that showed no frame 3";
            EXPECT_STAGE_AT(sled(), 250, 122);
            EXPECT_EQ(StepFrames(3), (std::vector<int>{1, 2, 0}));
            EXPECT_EQ(sled()->m_phase, CSled::kRiding) << "the wave lasts three Steps";
        }
    }
    EXPECT_EQ(waves, 3) << "the children never waved";
}

// The table alternates frames 1 and 0 for 29 Steps, then shows 2 and 3 while the big tree stays
// idle. Only the 32nd Step sends the big tree and switches to riding aboard, which loops frames 3
// and 2 at (254, 108).
TEST_F(SledTest, BearRideCallsTheBigTreeBackAndWaits)
{
    sled()->SetPhase(CSled::kBearBoarding);
    std::vector<int> frames = StepFrames(31);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(frames[i], (i + 1) % 2) << "Step " << i + 1;
    EXPECT_EQ(frames[29], 2);
    EXPECT_EQ(frames[30], 3);
    EXPECT_EQ(Actor(kBigTreeId)->m_phase, CTree::kIdle);

    sled()->Step();  // Step 32: the table ends
    EXPECT_EQ(Actor(kBigTreeId)->m_phase, CTree::kBigTreePassing) << "the big tree was not sent back";
    EXPECT_EQ(Actor(kBigTreeId)->m_shown, 1);
    EXPECT_EQ(sled()->m_phase, CSled::kBearAboard);
    EXPECT_EQ(StepFrames(4), (std::vector<int>{3, 2, 3, 2}));
    EXPECT_STAGE_AT(sled(), 254, 108);

    // A new bear restarts the table from its beginning.
    sled()->SetPhase(CSled::kBearBoarding);
    EXPECT_EQ(StepFrames(2), (std::vector<int>{1, 0}));
}

// The call shows frames 1 and 2, and the third Step switches to the hit rect at (250, 147). The
// hit runs 1 to 5 and holds 5, ten Steps in all, before riding resumes at (250, 154).
TEST_F(SledTest, SnowballRidesOnThenHitsThenRides)
{
    sled()->SetPhase(CSled::kCalled);
    EXPECT_EQ(StepFrames(2), (std::vector<int>{1, 2}));
    sled()->Step();
    EXPECT_EQ(sled()->m_phase, CSled::kHitBySnowball);
    EXPECT_STAGE_AT(sled(), 250, 147);
    EXPECT_EQ(StepFrames(9), (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 5}));
    sled()->Step();
    EXPECT_EQ(sled()->m_phase, CSled::kRiding);
    EXPECT_STAGE_AT(sled(), 250, 154);
}

// The first Step only ploughs in. The second calls the overlay's legs and hides the sled. Only a
// new bear phase makes it shown again.
TEST_F(SledTest, PloughingCallsTheLegsOnTheSecondStep)
{
    sled()->SetPhase(CSled::kPloughing);
    sled()->Step();
    EXPECT_EQ(sled()->m_frame, 1);
    EXPECT_EQ(sled()->m_phase, CSled::kPloughing);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHidden);

    sled()->Step();
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kLegsInDrift);
    EXPECT_EQ(sled()->m_phase, CSled::kHidden);
    EXPECT_EQ(sled()->m_shown, 0);

    // Hidden for good unless the big tree brings the bear: then it shows again.
    sled()->Step();
    EXPECT_EQ(sled()->m_shown, 0);
    sled()->SetPhase(CSled::kBearBoarding);
    EXPECT_EQ(sled()->m_shown, 1);
}
