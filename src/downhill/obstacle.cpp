#include "downhill/obstacle.h"

#include "base/resource_ids.h"
#include "downhill/crash_overlay.h"
#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

enum { kSnowmanRecord, kDriftRecord };
// Where the sled meets each obstacle on the stage.
const POINT kSnowmanHit = {252, 131};
const POINT kDriftStop = {247, 177};
enum { kHeadFrame = 2, kLastSnowmanFrame = 5 };
// Three seconds after board 4 the message is written on the drift.
enum { kMessageStep = 30 };
// Palette-relative black, so the text keeps to the program palette.
const COLORREF kMessageColour = 0x02000000;

} // namespace

const RECT CObstacle::kMessageBox = {64, 43, 219, 110};

CObstacle::CObstacle(CDownhillScene* scene, HINSTANCE module, int phase) : CDownhillActor(scene, module, kObstacleId)
{
    m_text.FitFont(scene->Message(), kMessageBox.right - kMessageBox.left, kMessageBox.bottom - kMessageBox.top);
    AllocAnimRecords(2);
    SetAnimRecord(kSnowmanRecord, 0, 0, 246, 201, IDF_SNOWMAN);
    SetAnimRecord(kDriftRecord, 0, 0, 293, 130, IDF_SNOWDRIFT);
    SetPhase(phase);
}

CObstacle::~CObstacle()
{
    m_text.ReleaseFont();
}

void CObstacle::SetPhase(int phase)
{
    BeginPhase(phase);
    CDownhillScene* stage = Stage();
    switch (phase) {
    case kHidden:
        Hide();
        PlaceAndLoadRecord(kSnowmanRecord);
        break;
    case kSnowman:
    case kDrift: {
        int record = phase == kSnowman ? kSnowmanRecord : kDriftRecord;
        POINT meet = phase == kSnowman ? kSnowmanHit : kDriftStop;
        POINT start = stage->LaneStart(meet.x, meet.y);
        m_records[record].x = start.x;
        m_records[record].y = start.y;
        EnterRecord(record);
        break;
    }
    default:
        break;
    }
}

void CObstacle::StepSnowman()
{
    AnimRecord& r = m_records[kSnowmanRecord];
    MoveAlongLane(kSnowmanRecord);
    if (r.x > kSnowmanHit.x)
        return;
    if (m_frame < kLastSnowmanFrame) {
        ++m_frame;
        if (m_frame == kHeadFrame)
            Stage()->SendPhase(kOverlayId, CCrashOverlay::kHeadOnSled);
    }
    // The broken snowman would slide on for ever; once it has burst and is
    // wholly off the screen it stops and hides, which nobody can see.
    if (m_frame == kLastSnowmanFrame && (m_rect.right <= 0 || m_rect.bottom <= 0))
        SetPhase(kHidden);
}

void CObstacle::StepDrift()
{
    AnimRecord& r = m_records[kDriftRecord];
    if (r.x > kDriftStop.x) {
        MoveAlongLane(kDriftRecord);
    } else if (!g_driftReached) {
        // The crash into the drift happens once per run.
        g_sceneryPaused = 1;
        Stage()->SendPhase(kSledId, CSled::kPloughing);
        g_driftReached = 1;
    }
    if (m_ticks == kMessageStep)
        g_messageShown = 1;
}

int CObstacle::Step()
{
    ++m_ticks;
    if (m_phase == kSnowman)
        StepSnowman();
    else if (m_phase == kDrift)
        StepDrift();
    return 0;
}

void CObstacle::Draw(HDC dc, const RECT* clip)
{
    // Nothing of a hidden obstacle is drawn, its message neither.
    if (!IsShown() || m_phase == kPhaseDone)
        return;
    CAnimSprite::Draw(dc, clip);
}

bool CObstacle::ShowsWriting()
{
    return IsShown() && m_phase != kPhaseDone && g_messageShown;
}

bool CObstacle::DrawWriting(HDC dc, int scale, POINT origin)
{
    // The message is laid out in stage pixels on the drift and written with
    // the font enlarged as the picture is, so it fits the drift at any scale.
    if (!ShowsWriting())
        return false;
    RECT box = kMessageBox;
    OffsetRect(&box, m_dstRect.left, m_dstRect.top);
    m_text.DrawScaled(Stage()->Message(), kMessageColour, dc, &box, scale, origin);
    return true;
}
