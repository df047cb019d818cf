#include "downhill/scene.h"

#include <string.h>

#include <new>

#include "downhill/crash_overlay.h"
#include "downhill/menu_sign.h"
#include "downhill/obstacle.h"
#include "downhill/sled.h"
#include "downhill/snowball_boy.h"
#include "downhill/snowball_girl.h"
#include "downhill/title_card.h"
#include "downhill/tree.h"

int g_sceneryPaused = 0;
int g_messageShown = 0;
int g_driftReached = 0;
int g_headOnSled = 0;
int g_fightSteps = 0;
int g_boyCalled = 0;

namespace {

const char kSceneName[] = "sled";
// Room for the path of this source file as the compiler wrote it.
enum { kSourcePathSize = 260 };

// The scene's folder name comes from this file's own path.
struct SourcePath {
    char text[kSourcePathSize];
    SourcePath() { CDownhillScene::SourcePathForFolder(__FILE__, text, kSourcePathSize); }
};

} // namespace

void CDownhillScene::SourcePathForFolder(const char* path, char* out, int size)
{
    if (out == nullptr || size <= 0)
        return;
    out[0] = '\0';
    if (path == nullptr || size < 2)
        return;
    int length = static_cast<int>(strlen(path));
    // Room for the leading separator and the terminator; a longer path keeps
    // its end, where the folder name is.
    int keep = length < size - 2 ? length : size - 2;
    const char* from = path + (length - keep);
    int n = 0;
    if (from[0] != '/' && from[0] != '\\')
        out[n++] = '\\';
    for (int i = 0; i < keep; ++i)
        out[n++] = from[i] == '/' ? '\\' : from[i];
    out[n] = '\0';
}

CDownhillScene::CDownhillScene(CStagePlatform* platform, CSceneHost* host)
    : CStageScene(platform, host, kSceneName, SourcePath().text), m_stageX(0), m_stageY(0)
{
    SetStageOrigin();

    CSprite* title = new (std::nothrow) CTitleCard(this, CTitleCard::kShown);
    CSprite* sled = new (std::nothrow) CSled(this, CSled::kHidden);
    CSprite* sign = new (std::nothrow) CMenuSign(this, CMenuSign::kHidden);
    CSprite* upperLane = new (std::nothrow) CTree(this, CTree::kIdle, kUpperLaneId);
    CSprite* lowerLane = new (std::nothrow) CTree(this, CTree::kIdle, kLowerLaneId);
    CSprite* bigTree = new (std::nothrow) CTree(this, CTree::kIdle, kBigTreeId);
    CSprite* boy = new (std::nothrow) CSnowballBoy(this, CSnowballBoy::kHidden);
    CSprite* girl = new (std::nothrow) CSnowballGirl(this, CSnowballGirl::kHidden);
    CSprite* overlay = new (std::nothrow) CCrashOverlay(this, CCrashOverlay::kHidden);
    CSprite* obstacle = new (std::nothrow) CObstacle(this, CObstacle::kHidden);

    // Stepping and stacking order: the sled at the bottom, the sign on top.
    // An actor that could not be made is left out; the others play on and
    // phases sent to it go nowhere.
    CSprite* const order[] = {sled, upperLane, lowerLane, bigTree, boy, girl, obstacle, title, overlay, sign};
    for (CSprite* actor : order) {
        if (actor != nullptr && !AddSprite(actor))
            delete actor;
    }
}

CDownhillScene::~CDownhillScene() = default;

void CDownhillScene::SetStageOrigin()
{
    m_stageX = (ScreenWidth() - kStageWidth) / 2;
    m_stageY = (ScreenHeight() - kStageHeight) / 2;
}

void CDownhillScene::SendPhase(int id, int phase)
{
    CSprite* actor = FindSprite(id);
    if (actor != nullptr)
        actor->SetPhase(phase);
}

void CDownhillScene::PlaceAtRecord(CAnimSprite* actor, int index) const
{
    const AnimRecord& r = actor->m_records[index];
    actor->Place(m_stageX + r.x, m_stageY + r.y, r.width, r.height);
}

StripHandle CDownhillScene::PlaceAndLoadRecord(CAnimSprite* actor, int index) const
{
    PlaceAtRecord(actor, index);
    return actor->LoadStrip(actor->m_records[index].imageId, 0, kImageKindFig);
}

StagePoint CDownhillScene::LaneStart(int x0, int y0, int* steps) const
{
    StagePoint p = {x0, y0};
    int taken = 0;
    while (p.x < ScreenWidth() && p.y < ScreenHeight()) {
        p.x += kLaneStepX;
        p.y += kLaneStepY;
        ++taken;
    }
    if (steps != nullptr)
        *steps = taken;
    return p;
}

CDownhillScene* CreateDownhillScene(CStagePlatform* platform, CSceneHost* host)
{
    return new (std::nothrow) CDownhillScene(platform, host);
}

MouseAnswer ClickRuleAnswer(SpriteMouse mouse)
{
    return mouse == kMouseLeftDown && g_messageShown ? kMouseAsRightClick : kMouseTaken;
}
