/*
 * Drives the crash overlay on the fixture's scene through its two phases. The head on the sled
 * runs a fixed course of frames, sets the sled moving, then hides. The legs in the drift alternate
 * two frames without end. A last test moves from head to legs through the scene's obstacle phases
 * and checks that the head flag survives.
 */
#include "downhill/crash_overlay.h"

#include "downhill/downhill_fixture.h"
#include "downhill/obstacle.h"
#include "downhill/sled.h"

TEST_F(DownhillTest, HeadLooksAboutBurstsAndMakesTheSledWave)
{
    CAnimSprite* overlay = Actor(kOverlayId);
    CAnimSprite* sled = Actor(kSledId);
    sled->SetPhase(CSled::kRiding);
    overlay->SetPhase(CCrashOverlay::kHeadOnSled);
    EXPECT_EQ(g_headOnSled, 1);
    EXPECT_EQ(overlay->m_shown, 1);
    EXPECT_STAGE_AT(overlay, 253, 98);
    EXPECT_EQ(overlay->m_rect.right - overlay->m_rect.left, 141);
    EXPECT_EQ(overlay->m_rect.bottom - overlay->m_rect.top, 120);

    const int lookingAbout[] = {4, 3, 2, 3, 2, 3};  // Steps 40 to 45
    // Frames run 1, 0 alternately through step 29, then 2, 3 through step 39, then the
    // looking-about list through step 45, then 5, 6, 7. At step 46 the sled's phase turns to 2 and
    // g_headOnSled to 0. Step 49 hides the overlay.
    for (int step = 1; step <= 48; ++step) {
        overlay->Step();
        int expected;
        if (step < 30)
            expected = step % 2;
        else if (step < 40)
            expected = 2 + step % 2;
        else if (step < 46)
            expected = lookingAbout[step - 40];
        else
            expected = 5 + step - 46;
        EXPECT_EQ(overlay->m_frame, expected) << "Step " << step;
        EXPECT_EQ(sled->m_phase, step < 46 ? 1 : 2) << "Step " << step;
        EXPECT_EQ(g_headOnSled, step < 46 ? 1 : 0) << "Step " << step;
    }
    overlay->Step();
    EXPECT_EQ(overlay->m_phase, CCrashOverlay::kHidden);
    EXPECT_EQ(overlay->m_shown, 0);
}

TEST_F(DownhillTest, LegsKickWithoutEnd)
{
    CAnimSprite* overlay = Actor(kOverlayId);
    overlay->SetPhase(CCrashOverlay::kLegsInDrift);
    EXPECT_STAGE_AT(overlay, 347, 151);
    EXPECT_EQ(overlay->m_rect.right - overlay->m_rect.left, 88);
    EXPECT_EQ(overlay->m_rect.bottom - overlay->m_rect.top, 39);
    EXPECT_EQ(overlay->m_shown, 1);
    for (int step = 1; step <= 200; ++step) {
        overlay->Step();
        ASSERT_EQ(overlay->m_frame, step % 2) << "Step " << step;
    }
    EXPECT_EQ(overlay->m_phase, CCrashOverlay::kLegsInDrift);
}

TEST_F(DownhillTest, DriftDuringTheHeadLeavesTheHeadFlagSet)
{
    Ticks(50);
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    Ticks(10);
    ASSERT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kHeadOnSled);
    // Board 4 while the head rests on the sled.
    scene->SendPhase(kObstacleId, CObstacle::kDrift);
    Ticks(12);
    // The legs phase leaves g_headOnSled as the head set it.
    EXPECT_EQ(Actor(kOverlayId)->m_phase, CCrashOverlay::kLegsInDrift);
    EXPECT_EQ(g_headOnSled, 1);
}
