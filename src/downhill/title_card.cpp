/*
 * Shows the title card centred on the usable screen for kTitleSteps Steps. It then starts the ride
 * by sending the sled, the sign and both tree lanes into their opening phases, and hides itself.
 */
#include "downhill/title_card.h"

#include "core/resource_ids.h"
#include "downhill/menu_sign.h"
#include "downhill/scene.h"
#include "downhill/sled.h"
#include "downhill/tree.h"

namespace {

enum { kCardWidth = 282, kCardHeight = 155, kTitleCardPicture = IDF_TITLE_CARD };
// Five seconds of title.
enum { kTitleSteps = 50 };

} // namespace

CTitleCard::CTitleCard(CDownhillScene* scene, int phase) : CDownhillActor(scene, kTitleCardId)
{
    // The card waits above and left of the origin until kShown centres it.
    Place(-kCardWidth, -kCardHeight, kCardWidth, kCardHeight);
    SetPhase(phase);
}

void CTitleCard::SetPhase(int phase)
{
    // Unlike BeginPhase, this resets m_ticks only for kShown, so after kGone the count keeps
    // running past the title's Steps.
    m_phase = phase;
    m_frame = 0;
    m_firstFrame = 0;
    switch (phase) {
    case kShown: {
        const CDownhillScene* stage = Stage();
        // Centred on the screen itself, not on the stage.
        MoveTo((stage->ScreenWidth() - kCardWidth) / 2, (stage->ScreenHeight() - kCardHeight) / 2);
        Place(m_rect.left, m_rect.top, kCardWidth, kCardHeight);
        LoadStrip(kTitleCardPicture, 0, kImageKindFig);
        Show();
        m_ticks = 0;
        break;
    }
    case kGone:
        Hide();
        break;
    default:
        break;
    }
}

int CTitleCard::Step()
{
    ++m_ticks;
    // The test is for equality and the phase changes to kGone, so the ride is started only once.
    if (m_phase == kShown && m_ticks == kTitleSteps) {
        CDownhillScene* stage = Stage();
        stage->SendPhase(kSledId, CSled::kRiding);
        stage->SendPhase(kMenuSignId, CMenuSign::kShown);
        stage->SendPhase(kUpperLaneId, CTree::kUpperLane);
        stage->SendPhase(kLowerLaneId, CTree::kLowerLane);
        SetPhase(kGone);
    }
    return 0;
}

void CTitleCard::Draw(CStageCanvas* canvas, const StageRect* clip)
{
    // The card is copied whole, with no transparent colour.
    if (m_phase != kPhaseDone)
        DrawOpaque(canvas, clip);
}
