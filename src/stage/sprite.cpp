/*
 * Implements the sprite base: a frame rectangle, a strip cache made by the scene's platform, and a
 * current strip cut into columns of frame-width frames. LoadStrip either makes a strip current
 * through UseStrip or, for a hidden sprite whose cache lacks the strip, records it as pending
 * until Show or DecodePendingStrip decodes it. FrameSource turns m_firstFrame plus m_frame into a
 * position in the strip, and DrawKeyed and DrawOpaque hand that position to the canvas. Place or
 * SetBounds has to run before LoadStrip so that the column count has a frame width to divide by.
 */
#include "stage/sprite.h"


#include "stage/scene.h"

namespace {

// Strips a sprite's cache holds at most.
enum { kStripsHeld = 4 };

} // namespace

// A null scene leaves m_images null; LoadStrip then returns null, and nothing ever shows.
CSprite::CSprite(CStageScene* scene, int id)
    : m_phase(0), m_firstFrame(0), m_frame(0), m_ticks(0), m_srcRect(), m_dstRect(), m_rect(), m_oldRect(),
      m_image(nullptr), m_shown(1), m_columns(0), m_scene(scene), m_id(id),
      m_images(scene != nullptr ? scene->Platform()->NewStripCache(kStripsHeld) : nullptr), m_pendingStrip(0),
      m_pendingKind(0), m_pendingFrameWidth(0)
{
}

CSprite::~CSprite()
{
    // The cache deletes the strips it holds.
    delete m_images;
}

StripHandle CSprite::LoadStrip(int imageId, int, int kind)
{
    if (m_images == nullptr)
        return nullptr;
    if (!m_shown && m_images->Held(imageId) == nullptr) {
        // A hidden sprite shows nothing yet: its strip is decoded when it
        // shows, or earlier when the engine has a frame to spare.
        m_pendingStrip = imageId;
        m_pendingKind = kind;
        // The frame width is taken now, so a Place made before the strip is decoded does not
        // change the column count it gets.
        m_pendingFrameWidth = m_rect.right - m_rect.left;
        return m_image;
    }
    m_pendingStrip = 0;
    UseStrip(m_images->Strip(imageId, kind), m_rect.right - m_rect.left);
    return m_image;
}

void CSprite::UseStrip(StripHandle strip, int frameWidth)
{
    m_image = strip;
    if (m_image != nullptr) {
        // Columns are the strip width over the frame width: a 200-pixel strip with 48-pixel frames
        // gives 4 columns, and the last 8 pixels go unused. A null strip leaves m_columns as it
        // was.
        int columns = frameWidth > 0 ? m_images->StripSize(m_image).cx / frameWidth : 0;
        // A strip narrower than a frame, or no frame width, still holds one column.
        m_columns = columns > 0 ? columns : 1;
    }
}

int CSprite::DecodePendingStrip()
{
    if (m_pendingStrip == 0)
        return 0;
    int imageId = m_pendingStrip;
    // Cleared before decoding, so a second call returns 0 even when the decode gave a null strip.
    m_pendingStrip = 0;
    UseStrip(m_images->Strip(imageId, m_pendingKind), m_pendingFrameWidth);
    return 1;
}

void CSprite::SetDrawRects(const StageRect* src, const StageRect* dst)
{
    m_srcRect = *src;
    m_dstRect = *dst;
}

void CSprite::Place(int x, int y, int width, int height)
{
    m_rect = MakeStageRect(x, y, x + width, y + height);
}

void CSprite::MoveTo(int x, int y)
{
    m_rect = MakeStageRect(x, y, x + (m_rect.right - m_rect.left), y + (m_rect.bottom - m_rect.top));
}

void CSprite::SetBounds(const StageRect* bounds)
{
    m_rect = *bounds;
}

void CSprite::GetBounds(StageRect* bounds)
{
    *bounds = m_rect;
}

void CSprite::GetOldBounds(StageRect* bounds)
{
    *bounds = m_oldRect;
}

void CSprite::SaveBounds()
{
    m_oldRect = m_rect;
}

void CSprite::Show()
{
    m_shown = 1;
    // A strip that LoadStrip put off while the sprite was hidden becomes current here.
    DecodePendingStrip();
}

void CSprite::Hide()
{
    m_shown = 0;
}

int CSprite::IsShown()
{
    if (m_frame == kNoFrame || m_image == nullptr)
        return 0;
    return m_shown;
}

MouseAnswer CSprite::OnMouse(SpriteMouse)
{
    return kMouseTaken;
}

void CSprite::SetShown(int on)
{
    if (on)
        Show();
    else
        Hide();
}

int CSprite::FrameSource(int* srcX, int* srcY)
{
    if (m_image == nullptr || m_frame == kNoFrame || m_columns <= 0)
        return 0;
    // Example: with 4 columns, 32 x 24 frames, m_firstFrame 2 and m_frame 5, frame 7 is column 3
    // of row 1, so the source is (96, 24) plus m_srcRect's top-left.
    int frame = m_firstFrame + m_frame;
    if (frame < 0)
        return 0;
    int width = m_rect.right - m_rect.left;
    int height = m_rect.bottom - m_rect.top;
    int column = frame % m_columns;
    int row = frame / m_columns;
    // A frame number past the strip's last row has nothing to draw.
    if (row * height >= m_images->StripSize(m_image).cy)
        return 0;
    *srcX = column * width + m_srcRect.left;
    *srcY = row * height + m_srcRect.top;
    return 1;
}

// A sprite that is not shown draws nothing: without a strip or a frame there
// is nothing to take pixels from.
void CSprite::DrawKeyed(CStageCanvas* canvas, const StageRect*, int keyCorner)
{
    int srcX, srcY;
    if (!IsShown() || !FrameSource(&srcX, &srcY))
        return;
    canvas->DrawStrip(*m_images, m_image, m_dstRect, srcX, srcY,
                      keyCorner == 1 ? kStripKeyBottomRight : kStripKeyTopLeft);
}

void CSprite::Draw(CStageCanvas* canvas, const StageRect* clip)
{
    // Keyed on the strip's top-left pixel.
    CSprite::DrawKeyed(canvas, clip, 0);
}

bool CSprite::DrawWriting(CStageCanvas*, int, StagePoint)
{
    return false;
}

bool CSprite::ShowsWriting()
{
    return false;
}

void CSprite::DrawOpaque(CStageCanvas* canvas, const StageRect*)
{
    int srcX, srcY;
    if (!IsShown() || !FrameSource(&srcX, &srcY))
        return;
    canvas->DrawStrip(*m_images, m_image, m_dstRect, srcX, srcY, kStripOpaque);
}

CAnimSprite::CAnimSprite(CStageScene* scene, int id)
    : CSprite(scene, id), m_records()
{
}

CAnimSprite::~CAnimSprite() = default;

int CAnimSprite::AllocAnimRecords(int count)
{
    // The old table is freed first, so a zero, negative or failed count leaves no table at all.
    m_records.Free();
    if (count <= 0)
        return 0;
    return m_records.Allocate(static_cast<size_t>(count)) ? 1 : 0;
}

void CAnimSprite::SetAnimRecord(int index, int x, int y, int width, int height, int imageId)
{
    if (index < 0 || static_cast<size_t>(index) >= m_records.Count())
        return;
    AnimRecord& r = m_records[index];
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.imageId = imageId;
}
