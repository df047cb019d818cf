/*
 * Drives the actor left on the sled after a crash; its phase picks which of two animation records
 * shows. The head's frames follow a fixed table and the legs alternate between two frames. The
 * head phase sets g_headOnSled and clears it at the burst step, where it also sends the sled its
 * waving phase; the table's closing -1 hides the overlay.
 */
#include "downhill/crash_overlay.h"

#include "core/resource_ids.h"
#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

enum { kHeadRecord, kLegsRecord };
// The head looks about, then bursts (frames 5 to 7); as it bursts a child waves.
const int kHeadFrames[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                           1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 4, 3, 2, 3, 2, 3, 5, 6, 7, -1};
// The index in kHeadFrames of frame 5, the burst's first.
enum { kBurstStep = 46 };

} // namespace

CCrashOverlay::CCrashOverlay(CDownhillScene* scene, int phase)
    : CDownhillActor(scene, kOverlayId)
{
    AllocAnimRecords(2);
    SetAnimRecord(kHeadRecord, 253, 98, 141, 120, IDF_CRASH_HEAD);
    SetAnimRecord(kLegsRecord, 347, 151, 88, 39, IDF_CRASH_LEGS);
    SetPhase(phase);
}

void CCrashOverlay::SetPhase(int phase)
{
    BeginPhase(phase);
    switch (phase) {
    case kHidden:
        Hide();
        PlaceAndLoadRecord(kHeadRecord);
        break;
    case kHeadOnSled:
        g_headOnSled = 1;
        EnterRecord(kHeadRecord);
        break;
    case kLegsInDrift:
        EnterRecord(kLegsRecord);
        break;
    default:
        break;
    }
}

int CCrashOverlay::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kHeadOnSled:
        // m_ticks indexes the table directly; the -1 at its end hides the overlay.
        m_frame = kHeadFrames[m_ticks];
        if (m_frame == -1)
            SetPhase(kHidden);
        if (m_ticks == kBurstStep) {
            Stage()->SendPhase(kSledId, CSled::kWaving);
            g_headOnSled = 0;
        }
        break;
    case kLegsInDrift:
        // The legs swap between frames 0 and 1 on every step.
        m_frame = m_frame == 0 ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}
