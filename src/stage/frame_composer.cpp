#include "stage/frame_composer.h"

#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/surface_canvas.h"

namespace {

// A scene's sprites as a frame's list.
class CSceneSprites final : public CSpriteOrder {
public:
    explicit CSceneSprites(CScene* scene) : m_scene(scene) {}
    int SpriteCount() const override { return m_scene->GetSpriteCount(); }
    CSprite* SpriteAt(int index) const override { return m_scene->GetSprite(index); }

private:
    CScene* m_scene;
};

} // namespace

CFrameComposer::CFrameComposer()
    : m_looks(), m_lookCount(0), m_parts(), m_deviceParts(), m_partCount(0),
      m_redrawAll(true), m_scale(1), m_writingScale(kWritingInFrame), m_writingArea(), m_writingChanged(false)
{
}

CFrameComposer::~CFrameComposer() = default;

bool CFrameComposer::Resize(int width, int height, int scale, int writingScale)
{
    m_redrawAll = true;
    m_scale = scale > 0 ? scale : 1;
    m_writingScale = writingScale > 0 || writingScale == kWritingOver ? writingScale : kWritingInFrame;
    m_writingArea = StageRect();
    m_writingChanged = false;
    const int64_t largest = m_scale > m_writingScale ? m_scale : m_writingScale;
    if (width <= 0 || height <= 0 || width * largest > 0x7FFF || height * largest > 0x7FFF)
        return false;
    // At scale 1 the stage's own pixels are the frame.
    return m_stage.Resize(width, height) && (m_scale == 1 || m_frame.Resize(width * m_scale, height * m_scale));
}

void CFrameComposer::AddPart(const StageRect& part)
{
    const StageRect screen = {0, 0, m_stage.Width(), m_stage.Height()};
    StageRect onScreen;
    if (!IntersectStageRect(&onScreen, part, screen))
        return;
    for (int i = 0; i < m_partCount; ++i) {
        StageRect common;
        if (IntersectStageRect(&common, m_parts[i], onScreen)) {
            // Overlapping parts would be drawn twice: they become one.
            StageRect& p = m_parts[i];
            p = MakeStageRect(p.left < onScreen.left ? p.left : onScreen.left,
                              p.top < onScreen.top ? p.top : onScreen.top,
                              p.right > onScreen.right ? p.right : onScreen.right,
                              p.bottom > onScreen.bottom ? p.bottom : onScreen.bottom);
            return;
        }
    }
    if (m_partCount < kMostParts) {
        m_parts[m_partCount++] = onScreen;
        return;
    }
    StageRect& last = m_parts[kMostParts - 1];
    last = MakeStageRect(last.left < onScreen.left ? last.left : onScreen.left,
                         last.top < onScreen.top ? last.top : onScreen.top,
                         last.right > onScreen.right ? last.right : onScreen.right,
                         last.bottom > onScreen.bottom ? last.bottom : onScreen.bottom);
}

bool CFrameComposer::Reserve(int count)
{
    return count <= 0 || m_looks.Reserve(static_cast<size_t>(count));
}

void CFrameComposer::Forget(int index)
{
    // A look no sprite has: the sprite's place counts as changed.
    if (index >= 0 && index < m_lookCount)
        m_looks[index].m_writing = -1;
}

bool CFrameComposer::NoteChanges(const CSpriteOrder& sprites)
{
    const int count = sprites.SpriteCount();
    if (!Reserve(count))
        return false;
    for (int i = 0; i < count; ++i) {
        const SpriteLook now = LookOf(sprites.SpriteAt(i));
        const SpriteLook before = i < m_lookCount ? m_looks[i] : SpriteLook();
        if (i < m_lookCount && SameLook(now, before))
            continue;
        if (before.m_shown)
            AddPart(before.m_rect);
        if (now.m_shown)
            AddPart(now.m_rect);
        m_looks[i] = now;
    }
    // Sprites gone from the list leave their last places.
    for (int i = count; i < m_lookCount; ++i)
        if (m_looks[i].m_shown)
            AddPart(m_looks[i].m_rect);
    m_lookCount = count;
    return true;
}

void CFrameComposer::DrawPart(const CSpriteOrder& sprites, const StageRect& part)
{
    m_stage.Fill(part.left, part.top, part.right, part.bottom, kClearPixel);
    CSurfaceCanvas stageCanvas(&m_stage, part);
    const int count = sprites.SpriteCount();
    for (int i = 0; i < count && i < m_lookCount; ++i) {
        StageRect common;
        if (!m_looks[i].m_shown || !IntersectStageRect(&common, m_looks[i].m_rect, part))
            continue;
        CSprite* sprite = sprites.SpriteAt(i);
        const StageRect& r = m_looks[i].m_rect;
        const StageRect src = {0, 0, StageRectWidth(r), StageRectHeight(r)};
        sprite->SetDrawRects(&src, &r);
        sprite->Draw(&stageCanvas, &part);
    }
    if (m_scale > 1)
        m_stage.EnlargePartInto(m_frame, part.left, part.top, part.right, part.bottom, m_scale);
    if (m_writingScale != kWritingInFrame)
        return;
    // The writing goes over the enlarged picture at the device's resolution,
    // each within its own sprite.
    const int k = m_scale;
    const StagePoint origin = {0, 0};
    for (int i = 0; i < count && i < m_lookCount; ++i) {
        StageRect common;
        if (!m_looks[i].m_writing || !IntersectStageRect(&common, m_looks[i].m_rect, part))
            continue;
        const StageRect clip = {common.left * k, common.top * k, common.right * k, common.bottom * k};
        CSurfaceCanvas deviceCanvas(m_scale > 1 ? &m_frame : &m_stage, clip);
        sprites.SpriteAt(i)->DrawWriting(&deviceCanvas, k, origin);
    }
}

void CFrameComposer::WriteApart(const CSpriteOrder& sprites)
{
    // The area of the shown sprites that write, on the screen.
    const StageRect screen = {0, 0, m_stage.Width(), m_stage.Height()};
    StageRect area = StageRect();
    for (int i = 0; i < m_lookCount; ++i) {
        StageRect onScreen;
        if (!m_looks[i].m_shown || !m_looks[i].m_writing || !IntersectStageRect(&onScreen, m_looks[i].m_rect, screen))
            continue;
        area = StageRectEmpty(area) ? onScreen
                                    : MakeStageRect(area.left < onScreen.left ? area.left : onScreen.left,
                                                    area.top < onScreen.top ? area.top : onScreen.top,
                                                    area.right > onScreen.right ? area.right : onScreen.right,
                                                    area.bottom > onScreen.bottom ? area.bottom : onScreen.bottom);
    }
    // Drawn again when the area moved or a part of the frame beneath changed.
    bool changed = !SameStageRect(area, m_writingArea);
    for (int i = 0; i < m_partCount && !changed; ++i) {
        StageRect common;
        changed = IntersectStageRect(&common, m_parts[i], area);
    }
    m_writingChanged = changed;
    if (!changed)
        return;
    m_writingArea = area;
    if (StageRectEmpty(area))
        return;
    const int k = m_writingScale;
    const int width = StageRectWidth(area) * k, height = StageRectHeight(area) * k;
    if ((m_writing.Width() != width || m_writing.Height() != height) && !m_writing.Resize(width, height)) {
        m_writingArea = StageRect();
        return;
    }
    // The frame's pixels beneath, enlarged by whole pixels.
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = m_stage.Pixels() + static_cast<size_t>(area.top + y / k) * m_stage.Width() + area.left;
        uint32_t* to = m_writing.Pixels() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            to[x] = from[x / k];
    }
    // The writing over them, each within its own sprite.
    const StagePoint origin = {-area.left * k, -area.top * k};
    for (int i = 0; i < m_lookCount; ++i) {
        StageRect common;
        if (!m_looks[i].m_shown || !m_looks[i].m_writing || !IntersectStageRect(&common, m_looks[i].m_rect, area))
            continue;
        const StageRect clip = {(common.left - area.left) * k, (common.top - area.top) * k,
                                (common.right - area.left) * k, (common.bottom - area.top) * k};
        CSurfaceCanvas canvas(&m_writing, clip);
        sprites.SpriteAt(i)->DrawWriting(&canvas, k, origin);
    }
}

int CFrameComposer::Compose(CScene* scene)
{
    if (scene == nullptr) {
        m_partCount = 0;
        return 0;
    }
    return Compose(CSceneSprites(scene));
}

int CFrameComposer::Compose(const CSpriteOrder& sprites)
{
    m_partCount = 0;
    if (Frame().Pixels() == nullptr)
        return 0;
    if (!NoteChanges(sprites))
        m_redrawAll = true;
    if (m_redrawAll) {
        m_parts[0] = MakeStageRect(0, 0, m_stage.Width(), m_stage.Height());
        m_partCount = 1;
        m_redrawAll = false;
    }
    const int k = m_scale;
    for (int i = 0; i < m_partCount; ++i) {
        DrawPart(sprites, m_parts[i]);
        const StageRect& p = m_parts[i];
        m_deviceParts[i] = MakeStageRect(p.left * k, p.top * k, p.right * k, p.bottom * k);
    }
    if (m_writingScale > 0)
        WriteApart(sprites);
    return m_partCount;
}
