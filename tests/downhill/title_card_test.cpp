/*
 * Checks where the title card sits on screens of several sizes and that it stays gone once its 50
 * Steps have passed.
 */
#include "downhill/title_card.h"

#include "downhill/downhill_fixture.h"
#include "downhill/menu_sign.h"

// The card is 282 × 155 and is centred on the whole screen, not the stage: (1024 − 282) / 2 = 371
// and (740 − 155) / 2 = 292. Division truncates toward zero, so 200 × 100 gives −41 and −27.
TEST_F(DownhillTest, TitleCardIsCentredOnTheUsableScreen)
{
    struct Case {
        int width, height, left, top;
    } cases[] = {
        {1024, 740, 371, 292},
        {1024, 768, 371, 306},
        {200, 100, -41, -27},
    };
    for (const Case& c : cases) {
        UseScreen(c.width, c.height);
        CAnimSprite* card = Actor(kTitleCardId);
        card->SetPhase(CTitleCard::kShown);
        EXPECT_EQ(card->m_rect.left, c.left) << c.width << " x " << c.height;
        EXPECT_EQ(card->m_rect.top, c.top) << c.width << " x " << c.height;
        EXPECT_EQ(card->m_rect.right - card->m_rect.left, 282);
        EXPECT_EQ(card->m_rect.bottom - card->m_rect.top, 155);
        EXPECT_EQ(card->m_shown, 1);
    }
}

TEST_F(DownhillTest, TitleCardStaysHiddenAfterItsFiveSeconds)
{
    CAnimSprite* card = Actor(kTitleCardId);
    Ticks(50);
    EXPECT_EQ(card->m_phase, CTitleCard::kGone);
    Ticks(200);
    EXPECT_EQ(card->m_phase, CTitleCard::kGone);
    EXPECT_EQ(card->m_shown, 0);
    EXPECT_EQ(Actor(kMenuSignId)->m_phase, CMenuSign::kShown) << "the sign was started once and stays";
}
