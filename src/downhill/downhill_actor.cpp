/*
 * Gives each downhill actor its shared behaviour. Drawing stops once the phase is kPhaseDone,
 * clicks follow the scene's click rule, and record moves go through the scene, which adds the
 * stage origin to each record's position.
 */
#include "downhill/downhill_actor.h"

#include "downhill/scene.h"

CDownhillActor::CDownhillActor(CDownhillScene* scene, int id) : CAnimSprite(scene, id)
{
}

void CDownhillActor::Draw(CStageCanvas* canvas, const StageRect* clip)
{
    if (m_phase != kPhaseDone)
        CAnimSprite::Draw(canvas, clip);
}

MouseAnswer CDownhillActor::OnMouse(SpriteMouse mouse)
{
    return ClickRuleAnswer(mouse);
}

CDownhillScene* CDownhillActor::Stage() const
{
    return StageOf(this);
}

void CDownhillActor::BeginPhase(int phase)
{
    m_phase = phase;
    m_frame = 0;
    m_firstFrame = 0;
    m_ticks = 0;
}

void CDownhillActor::PlaceAndLoadRecord(int index)
{
    Stage()->PlaceAndLoadRecord(this, index);
}

void CDownhillActor::EnterRecord(int index)
{
    PlaceAndLoadRecord(index);
    Show();
}

void CDownhillActor::MoveAlongLane(int index)
{
    AnimRecord& r = m_records[index];
    r.x -= kLaneStepX;
    r.y -= kLaneStepY;
    // Changing the record alone moves nothing on screen; placing the actor again applies the new
    // position.
    Stage()->PlaceAtRecord(this, index);
}
