#include "downhill/obstacle.h"

#include "core/resource_ids.h"
#include "downhill/crash_overlay.h"
#include "downhill/scene.h"
#include "downhill/sled.h"

namespace {

enum { kSnowmanRecord, kDriftRecord };
// Where the sled meets each obstacle on the stage.
const StagePoint kSnowmanHit = {252, 131};
const StagePoint kDriftStop = {247, 177};
enum { kHeadFrame = 2, kLastSnowmanFrame = 5 };
// Three seconds after board 4 the message is written on the drift.
enum { kMessageStep = 30 };

} // namespace

const StageRect CObstacle::kMessageBox = {64, 43, 219, 110};

CObstacle::CObstacle(CDownhillScene* scene, int phase) : CDownhillActor(scene, kObstacleId), m_writer(nullptr)
{
    m_writer = scene->Platform()->NewMessageWriter(scene->Message(), StageRectWidth(kMessageBox),
                                                   StageRectHeight(kMessageBox));
    AllocAnimRecords(2);
    SetAnimRecord(kSnowmanRecord, 0, 0, 246, 201, IDF_SNOWMAN);
    SetAnimRecord(kDriftRecord, 0, 0, 293, 130, IDF_SNOWDRIFT);
    SetPhase(phase);
}

CObstacle::~CObstacle()
{
    delete m_writer;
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
        StagePoint meet = phase == kSnowman ? kSnowmanHit : kDriftStop;
        StagePoint start = stage->LaneStart(meet.x, meet.y);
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

void CObstacle::Draw(CStageCanvas* canvas, const StageRect* clip)
{
    // Nothing of a hidden obstacle is drawn, its message neither.
    if (!IsShown() || m_phase == kPhaseDone)
        return;
    CAnimSprite::Draw(canvas, clip);
}

bool CObstacle::ShowsWriting()
{
    return IsShown() && m_phase != kPhaseDone && g_messageShown;
}

bool CObstacle::DrawWriting(CStageCanvas* canvas, int scale, StagePoint origin)
{
    // The message is laid out in stage pixels on the drift and written with
    // the font enlarged as the picture is, so it fits the drift at any scale.
    if (!ShowsWriting() || m_writer == nullptr)
        return false;
    StageRect box = kMessageBox;
    OffsetStageRect(&box, m_dstRect.left, m_dstRect.top);
    m_writer->Write(canvas, Stage()->Message(), box, scale, origin);
    return true;
}
