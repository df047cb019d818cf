#include "downhill/sled.h"

#include <stdlib.h>

#include "core/resource_ids.h"
#include "downhill/crash_overlay.h"
#include "downhill/scene.h"
#include "downhill/tree.h"

namespace {

enum { kRideRecord, kWaveRecord, kBearRecord, kHitRecord, kPloughRecord };

// Frame tables end with -1; entry 0 is never read (Step counts from 1).
const int kBearFrames[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
                           0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, -1};
const int kSnowballFrames[] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, -1};

// One child waves now and then: 1 chance in 50 on every fourth Step.
enum { kWaveOdds = 50 };

} // namespace

CSled::CSled(CDownhillScene* scene, int phase) : CDownhillActor(scene, kSledId)
{
    AllocAnimRecords(5);
    SetAnimRecord(kRideRecord, 250, 154, 160, 135, IDF_SLED_RIDE);
    SetAnimRecord(kWaveRecord, 250, 122, 160, 167, IDF_SLED_WAVE);
    SetAnimRecord(kBearRecord, 254, 108, 156, 181, IDF_SLED_BEAR);
    SetAnimRecord(kHitRecord, 250, 147, 160, 142, IDF_SLED_HIT);
    SetAnimRecord(kPloughRecord, 232, 137, 156, 113, IDF_SLED_PLOUGH);
    SetPhase(phase);
}

void CSled::SetPhase(int phase)
{
    BeginPhase(phase);
    switch (phase) {
    case kHidden:
        Hide();
        PlaceAndLoadRecord(kRideRecord);
        break;
    case kRiding:
    case kCalled:
        EnterRecord(kRideRecord);
        break;
    case kWaving:
        EnterRecord(kWaveRecord);
        break;
    case kBearBoarding:
        EnterRecord(kBearRecord);
        break;
    case kBearAboard:
        // The bear's picture stays; it waits for the big tree.
        m_frame = 2;
        break;
    case kHitBySnowball:
        EnterRecord(kHitRecord);
        break;
    case kPloughing:
        EnterRecord(kPloughRecord);
        break;
    default:
        break;
    }
}

int CSled::Step()
{
    ++m_ticks;
    switch (m_phase) {
    case kRiding:
        m_frame = m_ticks % 4;
        if (m_frame == 3) {
            // The number is drawn whether or not the head rests on the sled,
            // so the random sequence does not depend on it.
            int r = rand();
            if (r % kWaveOdds == 0 && !g_headOnSled)
                SetPhase(kWaving);
        }
        break;
    case kWaving:
        m_frame = m_ticks;
        if (m_ticks >= 3)
            SetPhase(kRiding);
        break;
    case kBearBoarding:
        m_frame = kBearFrames[m_ticks];
        if (m_frame == -1) {
            Stage()->SendPhase(kBigTreeId, CTree::kBigTreeComing);
            SetPhase(kBearAboard);
        }
        break;
    case kBearAboard:
        m_frame = 2 + (m_ticks & 1);
        break;
    case kHitBySnowball:
        m_frame = kSnowballFrames[m_ticks];
        if (m_frame == -1)
            SetPhase(kRiding);
        break;
    case kPloughing:
        if (m_frame == 1) {
            Stage()->SendPhase(kOverlayId, CCrashOverlay::kLegsInDrift);
            SetPhase(kHidden);
        }
        m_frame = 1;
        break;
    case kCalled:
        m_frame = m_ticks % 4;
        if (m_ticks >= 3)
            SetPhase(kHitBySnowball);
        break;
    default:
        break;
    }
    return 0;
}
