#include "web/web_stage.h"

#include "core/stage_scale.h"
#include "downhill/scene.h"
#include "stage/sprite.h"
#include "stage/surface_strips.h"

CWebStage::CWebStage() : m_scene(nullptr), m_screen(), m_cardAsked(false) {}

CWebStage::~CWebStage()
{
    delete m_scene;
}

bool CWebStage::Layout(int width, int height, int dpi)
{
    const int scale = StageScale(dpi, width, height);
    if (m_scene == nullptr) {
        m_screen = StageSize{width / scale, height / scale};
        m_scene = CreateDownhillScene(&m_platform, this, 10);
        if (m_scene == nullptr)
            return false;
    }
    return m_composer.Resize(m_screen.cx, m_screen.cy, scale);
}

const CStageScene* CWebStage::Scene() const
{
    return m_scene;
}

int CWebStage::Frame()
{
    if (m_scene == nullptr)
        return 0;
    // The show stops for good once the card is asked for; the frame shows
    // what the scene left (its sprites hidden).
    if (!m_scene->CardShown())
        m_scene->Tick();
    return m_composer.Compose(m_scene);
}

StagePoint CWebStage::StagePointOf(StagePoint screen) const
{
    const int k = m_composer.Scale();
    // Whole stage pixels, also left of and above the frame.
    const StagePoint stage = {screen.x >= 0 ? screen.x / k : (screen.x - k + 1) / k,
                              screen.y >= 0 ? screen.y / k : (screen.y - k + 1) / k};
    return stage;
}

CSprite* CWebStage::ShownSpriteAt(StagePoint stage) const
{
    // The topmost sprite whose place holds the point, as the program's
    // windows find it.
    for (int i = m_scene->GetSpriteCount() - 1; i >= 0; --i) {
        CSprite* sprite = m_scene->GetSprite(i);
        StageRect bounds;
        sprite->GetBounds(&bounds);
        if (sprite->IsShown() && StageRectHolds(bounds, stage))
            return sprite;
    }
    return nullptr;
}

bool CWebStage::Pointer(WebPointerAction action, int x, int y)
{
    if (m_scene == nullptr || m_scene->CardShown())
        return false;
    const StagePoint screen = {x, y};
    m_platform.SetPointer(screen);
    CSprite* sprite = ShownSpriteAt(StagePointOf(screen));
    if (action == kWebPointerCard) {
        if (sprite != nullptr)
            m_scene->OpenCard();
        return sprite != nullptr;
    }
    CSprite* target = m_scene->MouseCaptor() != nullptr ? m_scene->MouseCaptor() : sprite;
    if (target == nullptr)
        return false;
    const SpriteMouse mouse = action == kWebPointerDown ? kMouseLeftDown : kMouseLeftUp;
    if (target->OnMouse(mouse) == kMouseAsRightClick && sprite != nullptr)
        m_scene->OpenCard();
    return sprite != nullptr;
}

bool CWebStage::SpriteLook(int index, int32_t* look)
{
    if (m_scene == nullptr || index < 0 || index >= m_scene->GetSpriteCount())
        return false;
    CSprite* sprite = m_scene->GetSprite(index);
    int x = 0, y = 0;
    const bool shown = sprite->IsShown() && sprite->FrameSource(&x, &y);
    const int32_t values[kLookValues] = {sprite->m_id,
                                         shown ? 1 : 0,
                                         sprite->m_rect.left,
                                         sprite->m_rect.top,
                                         sprite->m_rect.right,
                                         sprite->m_rect.bottom,
                                         m_platform.Art().IdOf(CSurfaceStrips::SurfaceOf(sprite->m_image)),
                                         x,
                                         y,
                                         shown && sprite->ShowsWriting() ? 1 : 0};
    for (int i = 0; i < kLookValues; ++i)
        look[i] = values[i];
    return true;
}

bool CWebStage::TakeCardRequest()
{
    const bool asked = m_cardAsked;
    m_cardAsked = false;
    return asked;
}

void CWebStage::RepaintSprite(CSprite*)
{
    // The next frame compares every sprite's look: a hidden one leaves its place.
}

int CWebStage::OpenCard(CStageScene*)
{
    m_cardAsked = true;
    return 1;
}
