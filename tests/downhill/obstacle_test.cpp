#include "downhill/obstacle.h"

#include <vector>

#include "downhill/crash_overlay.h"
#include "downhill/downhill_fixture.h"
#include "downhill/menu_sign.h"
#include "downhill/sled.h"
#include "stage/surface_canvas.h"

namespace {

class ObstacleTest : public DownhillTest {
protected:
    CObstacle* obstacle() { return Actor<CObstacle>(kObstacleId); }
};

} // namespace

TEST_F(ObstacleTest, SnowmanBurstsAtTheSledAndSendsTheHeadAtFrameTwo)
{
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    EXPECT_STAGE_AT(obstacle(), 1044, 527);
    EXPECT_EQ(obstacle()->m_rect.right - obstacle()->m_rect.left, 246);
    EXPECT_EQ(obstacle()->m_rect.bottom - obstacle()->m_rect.top, 201);

    // Nine lane Steps bring it to the sled; frame 1 is the hit.
    Ticks(8);
    EXPECT_EQ(obstacle()->m_frame, 0);
    Ticks(1);
    EXPECT_STAGE_AT(obstacle(), 252, 131);
    EXPECT_EQ(obstacle()->m_frame, 1);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHidden);

    // Frame 2: the head is sent and, stepped later in the list, takes its
    // first Step in the same tick.
    Ticks(1);
    EXPECT_EQ(obstacle()->m_frame, 2);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHeadOnSled);
    EXPECT_EQ(Actor(kOverlayId)->m_ticks, 1);
    EXPECT_EQ(g_headOnSled, 1);

    const int frames[] = {3, 4, 5, 5, 5};
    for (int frame : frames) {
        Ticks(1);
        EXPECT_EQ(obstacle()->m_frame, frame);
        EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHeadOnSled) << "the head was sent again";
    }
}

TEST_F(ObstacleTest, BrokenSnowmanStopsOnceWhollyOffTheScreen)
{
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    // From stage (252, 131) its right edge, at screen 690, needs eight more
    // lane Steps to reach 0.
    Ticks(9 + 7);
    EXPECT_EQ(obstacle()->m_phase, CObstacle::kSnowman);
    EXPECT_EQ(obstacle()->m_shown, 1);
    EXPECT_GT(obstacle()->m_rect.right, 0);
    Ticks(1);
    EXPECT_EQ(obstacle()->m_phase, CObstacle::kHidden);
    EXPECT_EQ(obstacle()->m_shown, 0);
    const StageRect stopped = obstacle()->m_rect;
    EXPECT_LE(stopped.right, 0);

    // However long the run, it stays where it stopped.
    Ticks(1000);
    EXPECT_EQ(obstacle()->m_rect.left, stopped.left);
    EXPECT_EQ(obstacle()->m_rect.top, stopped.top);
    EXPECT_EQ(obstacle()->m_shown, 0);

    // Board 3 brings a new snowman, board 4 the drift.
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    EXPECT_STAGE_AT(obstacle(), 1044, 527);
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    EXPECT_STAGE_AT(obstacle(), 1039, 573);
}

TEST_F(ObstacleTest, SnowmanWithoutLaneStepsHitsOnItsFirstMove)
{
    // The start is already beyond the right edge: no lane step is made.
    UseScreen(250, 480);
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    EXPECT_STAGE_AT(obstacle(), 252, 131);
    obstacle()->Step();
    EXPECT_EQ(obstacle()->m_frame, 1);
    obstacle()->Step();
    EXPECT_EQ(obstacle()->m_frame, 2);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHeadOnSled);
}

TEST_F(ObstacleTest, DriftStopsTheSledAndShowsTheMessageAtStepThirty)
{
    Ticks(50);
    // Board 4: the drift is sent, the sign hides.
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    Actor(kMenuSignId)->SetPhase(CMenuSign::kHidden);
    EXPECT_STAGE_AT(obstacle(), 1039, 573);
    EXPECT_EQ(obstacle()->m_rect.right - obstacle()->m_rect.left, 293);
    EXPECT_EQ(obstacle()->m_rect.bottom - obstacle()->m_rect.top, 130);

    Ticks(9);
    EXPECT_STAGE_AT(obstacle(), 247, 177);
    EXPECT_EQ(g_driftReached, 0);
    EXPECT_EQ(g_sceneryPaused, 0);

    Ticks(1);  // Step 10: the crash
    EXPECT_EQ(g_driftReached, 1);
    EXPECT_EQ(g_sceneryPaused, 1);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kPloughing);
    EXPECT_STAGE_AT(Actor(kSledId), 232, 137);

    Ticks(1);  // the sled's first Step ploughs in
    EXPECT_EQ(Actor(kSledId)->m_frame, 1);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHidden);
    Ticks(1);  // its second calls the legs and hides it
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kHidden);
    EXPECT_EQ(Actor(kSledId)->m_shown, 0);
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kLegsInDrift);
    EXPECT_STAGE_AT(Actor(kOverlayId), 347, 151);

    // The trees stand still from the tick after the crash.
    StagePoint upper = StagePos(Actor(kUpperLaneId));
    Ticks(17);  // Step 29
    EXPECT_EQ(g_messageShown, 0);
    EXPECT_STAGE_AT(Actor(kUpperLaneId), upper.x, upper.y);
    Ticks(1);  // Step 30
    EXPECT_EQ(g_messageShown, 1);
    EXPECT_STAGE_AT(obstacle(), 247, 177);

    // The drift stands for good.
    Ticks(100);
    EXPECT_EQ(obstacle()->m_phase, CObstacle::kDrift);
    EXPECT_STAGE_AT(obstacle(), 247, 177);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kHidden);
}

TEST_F(ObstacleTest, DriftCrashesOncePerRun)
{
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    Ticks(12);
    ASSERT_EQ(g_driftReached, 1);
    g_sceneryPaused = 0;
    scene->SendPhase(kSledId, CSled::kRiding);
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    Ticks(12);
    EXPECT_EQ(g_sceneryPaused, 0);
    EXPECT_EQ(Actor(kSledId)->m_phase, CSled::kRiding);
}

TEST_F(ObstacleTest, MessageComesAtStepThirtyEvenIfTheDriftIsStillComing)
{
    // 41 lane Steps from the right edge of a very wide screen.
    UseScreen(3840, 2120);
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    for (int i = 0; i < 29; ++i)
        obstacle()->Step();
    EXPECT_EQ(g_messageShown, 0);
    obstacle()->Step();
    EXPECT_EQ(g_messageShown, 1);
    EXPECT_STAGE_AT(obstacle(), 247 + 11 * 88, 177 + 11 * 44);
    EXPECT_EQ(g_driftReached, 0);
}

TEST_F(ObstacleTest, MessageIsWrittenInItsBoxOnlyOnceShown)
{
    CObstacle* drift = obstacle();
    // The writer is fitted once, to the message's box on the drift.
    ASSERT_EQ(platform.m_fits.size(), 1u);
    EXPECT_EQ(platform.m_fits[0], (std::pair<int, int>{155, 67}));
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    const StageRect src = {0, 0, 293, 130};
    const StageRect dst = {10, 20, 303, 150};
    drift->SetDrawRects(&src, &dst);
    CPixelSurface surface;
    ASSERT_TRUE(surface.Resize(700, 340));
    CSurfaceCanvas canvas(&surface, MakeStageRect(0, 0, 700, 340));

    struct Case {
        int messageShown, driftShown, scale, originX, originY;
        bool written;
    } cases[] = {
        {0, 1, 1, 0, 0, false}, // before its time
        {1, 1, 1, 0, 0, true},
        {1, 0, 1, 0, 0, false}, // a hidden drift shows nothing, its message neither
        {1, 1, 2, 20, 10, true}, // the same box in stage pixels, written at twice the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.messageShown << ", drift " << c.driftShown << ", scale "
                                        << c.scale);
        g_messageShown = c.messageShown;
        drift->SetShown(c.driftShown);
        platform.m_writes.clear();
        EXPECT_EQ(drift->ShowsWriting(), c.written);
        EXPECT_EQ(drift->DrawWriting(&canvas, c.scale, StagePoint{c.originX, c.originY}), c.written);
        ASSERT_EQ(platform.m_writes.size(), c.written ? 1u : 0u);
        if (!c.written)
            continue;
        const WriteRequest& w = platform.m_writes[0];
        EXPECT_EQ(w.text, platform.Message());
        EXPECT_EQ(w.left, 10 + 64);
        EXPECT_EQ(w.top, 20 + 43);
        EXPECT_EQ(w.right, 10 + 219);
        EXPECT_EQ(w.bottom, 20 + 110);
        EXPECT_EQ(w.scale, c.scale);
        EXPECT_EQ(w.originX, c.originX);
        EXPECT_EQ(w.originY, c.originY);
    }
}
