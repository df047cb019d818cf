/*
 * Checks that the speech bubble actor never takes part in a show. Across all events it stays at
 * phase 0, hidden, at (−95, −125)–(0, 0) with every image slot empty. It also checks that deleting
 * the scene frees a GDI bitmap placed in one of the bubble's slots.
 */
#include "downhill/speech_bubble.h"

#include "downhill/downhill_fixture.h"
#include "downhill/obstacle.h"
#include "downhill/snowball_boy.h"
#include "downhill/snowball_girl.h"
#include "downhill/tree.h"

TEST_F(DownhillTest, SpeechBubbleIsNeverShown)
{
    auto* bubble = Actor<CSpeechBubble>(kBubbleId);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->m_rect.left, -95);
    EXPECT_EQ(bubble->m_rect.top, -125);
    EXPECT_EQ(bubble->m_rect.right, 0);
    EXPECT_EQ(bubble->m_rect.bottom, 0);
    // Slots 0 through kBubbleSlots inclusive are read.
    for (int slot = 0; slot <= CSpeechBubble::kBubbleSlots; ++slot)
        EXPECT_EQ(bubble->m_bubbleImages[slot], nullptr);

    // A whole show with every event: the bubble stays as it was made.
    Ticks(50);
    scene->SendPhase(kBigTreeId, CTree::kBigTreeComing);
    scene->SendPhase(kBoyId, CSnowballBoy::kComing);
    scene->SendPhase(kGirlId, CSnowballGirl::kComing);
    scene->SendPhase(kObstacleId, CObstacle::kSnowman);
    Ticks(100);
    EXPECT_EQ(bubble->m_phase, 0);
    EXPECT_EQ(bubble->IsShown(), 0);
    EXPECT_EQ(bubble->m_rect.left, -95);
}

TEST_F(DownhillTest, SpeechBubbleFreesTheBubblesItHolds)
{
    auto* bubble = Actor<CSpeechBubble>(kBubbleId);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    bubble->m_bubbleImages[25] = picture;
    delete scene;
    scene = nullptr;
    // GetObjectType returns 0 once the handle no longer names a GDI object, so a nonzero result
    // means the bitmap was not deleted with the scene.
    EXPECT_EQ(GetObjectType(picture), 0u) << "the bubble's bitmap outlived it";
}
