#include "web/web_stage.h"

#include "core/stage_scale.h"
#include "downhill/scene.h"
#include "stage/sprite.h"
#include "stage/surface_strips.h"

namespace {

// What of the stage must stay in sight on a narrow screen: the signpost's
// right edge lies 269 stage pixels right of the stage's centre (it spans
// 405 to 589), and the sled's path and the drift stay nearer to it. A
// screen this wide shows them all around the centred stage; only the
// stage's edges, where trees and snowball throwers come and go, are lost.
enum { kRideWidth = 2 * (589 - 320), kRideHeight = 480 };
// The largest usable screen the scene plays on, in stage pixels: a wider
// window would only add see-through canvas that the browser composes again
// on every frame. The ride on it is centred in the window.
enum { kLargestScreenWidth = 1600, kLargestScreenHeight = 1000 };

int Smaller(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

CWebStage::CWebStage() : m_scene(nullptr), m_screen(), m_scale(1), m_cardAsked(false) {}

CWebStage::~CWebStage()
{
    delete m_scene;
}

int CWebStage::ScaleFor(int dpi, int width, int height)
{
    // The program's rule first; then, up to the display's own scale, as
    // large as the part of the ride that must be seen still fits: a phone
    // held upright fills its width with whole device pixels.
    int scale = StageScale(dpi, width, height);
    const int display = StageScale(dpi, 0x7FFF * 64, 0x7FFF * 64);
    while (scale < display && (scale + 1) * kRideWidth <= width && (scale + 1) * kRideHeight <= height)
        ++scale;
    return scale;
}

bool CWebStage::Layout(int width, int height, int dpi)
{
    const int scale = ScaleFor(dpi, width, height);
    const StageSize screen = {Smaller(width / scale, kLargestScreenWidth), Smaller(height / scale, kLargestScreenHeight)};
    if (m_scene == nullptr) {
        m_screen = screen;
        m_scene = CreateDownhillScene(&m_platform, this);
        if (m_scene == nullptr)
            return false;
    } else if (screen.cx != m_screen.cx || screen.cy != m_screen.cy) {
        Relayout(screen);
    }
    // The frame stays in stage pixels, which the page's canvas enlarges by
    // whole pixels; only the writing is made at the device's resolution.
    m_scale = scale;
    return m_composer.Resize(m_screen.cx, m_screen.cy, 1, scale);
}

void CWebStage::Relayout(StageSize screen)
{
    // The scene goes on where it is: its stage is centred on the new screen
    // and every actor moves with it. Actors that place themselves from the
    // stage's origin every step follow it anyway; the others (the title
    // card, an actor standing still) are moved here.
    const int oldX = m_scene->m_stageX, oldY = m_scene->m_stageY;
    m_screen = screen;
    m_scene->SetUsableScreen(screen.cx, screen.cy);
    m_scene->SetStageOrigin();
    const int dx = m_scene->m_stageX - oldX, dy = m_scene->m_stageY - oldY;
    for (int i = 0; i < m_scene->GetSpriteCount(); ++i) {
        CSprite* sprite = m_scene->GetSprite(i);
        StageRect bounds;
        sprite->GetBounds(&bounds);
        bounds = MakeStageRect(bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy);
        sprite->SetBounds(&bounds);
    }
}

StagePoint CWebStage::StageOrigin() const
{
    const StagePoint origin = {m_scene != nullptr ? m_scene->m_stageX : 0, m_scene != nullptr ? m_scene->m_stageY : 0};
    return origin;
}

bool CWebStage::AskForCard()
{
    if (m_scene == nullptr || m_scene->CardShown())
        return false;
    m_scene->OpenCard();
    return true;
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
    const int k = m_scale;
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
