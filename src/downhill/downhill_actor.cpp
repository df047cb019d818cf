#include "downhill/downhill_actor.h"

#include "downhill/scene.h"

CDownhillActor::CDownhillActor(CDownhillScene* scene, HINSTANCE module, int id) : CAnimSprite(scene, module, id)
{
}

void CDownhillActor::Draw(HDC dc, const RECT* clip)
{
    if (m_phase != kPhaseDone)
        CAnimSprite::Draw(dc, clip);
}

void CDownhillActor::OnMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ApplyClickRule(hwnd, message, wParam, lParam);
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
    Stage()->PlaceAtRecord(this, index);
}
