/*
 * Holds a sprite's place, its current frame in an image strip, and how it draws. A strip is a grid
 * of frames, each the size of the sprite's bounds, read left to right and then down from the
 * source rectangle's corner. LoadStrip takes the strip from the held images at once, or, for a
 * hidden sprite whose strip is not yet held, records it so that Show or DecodePendingStrip decodes
 * it later. Drawing goes through FrameSource. CAnimSprite adds an owned array of animation
 * records.
 */
#include "engine/sprite.h"

#include <new>

#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/keyed_strip.h"

CSprite::CSprite(CStageScene* scene, HINSTANCE module, int id)
    : m_hwnd(nullptr), m_phase(0), m_firstFrame(0), m_frame(0), m_ticks(0), m_srcRect(), m_dstRect(),
      m_rect(), m_oldRect(), m_images(module, 4), m_image(nullptr), m_shown(1), m_columns(0),
      m_scene(scene), m_id(id), m_pendingStrip(0), m_pendingKind(0), m_pendingFrameWidth(0)
{
}

CSprite::~CSprite()
{
    // m_images deletes the strips it holds.
}

HBITMAP CSprite::LoadStrip(int imageId, int reserved, int kind)
{
    int index = 0;
    // Only a hidden sprite whose strip is not yet held waits; a shown sprite, or a strip already
    // held, is used now.
    if (!m_shown && m_images.Find(imageId, &index) == nullptr) {
        // A hidden sprite shows nothing yet: its strip is decoded when it
        // shows, or earlier when the engine has a frame to spare.
        m_pendingStrip = imageId;
        m_pendingKind = kind;
        // The frame width comes from the bounds at this call, not from the bounds at the time the
        // strip is decoded.
        m_pendingFrameWidth = m_rect.right - m_rect.left;
        // The previous strip stays the current one until the pending one is decoded.
        return m_image;
    }
    m_pendingStrip = 0;
    UseStrip(m_images.Get(imageId, reserved, kind), m_rect.right - m_rect.left);
    return m_image;
}

void CSprite::UseStrip(HBITMAP strip, int frameWidth)
{
    m_image = strip;
    // A null strip keeps the column count of the previous strip.
    if (m_image != nullptr) {
        // For example, a 240-pixel-wide strip with 48-pixel frames gives 5 columns.
        int columns = frameWidth > 0 ? GetBitmapWidth(m_image) / frameWidth : 0;
        // A strip narrower than a frame, or no frame width, still holds one column.
        m_columns = columns > 0 ? columns : 1;
    }
}

int CSprite::DecodePendingStrip()
{
    if (m_pendingStrip == 0)
        return 0;
    int imageId = m_pendingStrip;
    // This is cleared before decoding, so each pending strip is decoded at most once.
    m_pendingStrip = 0;
    UseStrip(m_images.Get(imageId, 0, m_pendingKind), m_pendingFrameWidth);
    return 1;
}

void CSprite::SetDrawRects(const RECT* src, const RECT* dst)
{
    m_srcRect = *src;
    m_dstRect = *dst;
}

void CSprite::SetWindow(HWND hwnd)
{
    m_hwnd = hwnd;
}

void CSprite::Place(int x, int y, int width, int height)
{
    SetRect(&m_rect, x, y, x + width, y + height);
}

void CSprite::MoveTo(int x, int y)
{
    SetRect(&m_rect, x, y, x + (m_rect.right - m_rect.left), y + (m_rect.bottom - m_rect.top));
}

void CSprite::SetBounds(const RECT* bounds)
{
    m_rect = *bounds;
}

void CSprite::GetBounds(RECT* bounds)
{
    *bounds = m_rect;
}

void CSprite::GetOldBounds(RECT* bounds)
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
    DecodePendingStrip();
}

void CSprite::Hide()
{
    m_shown = 0;
}

int CSprite::IsShown()
{
    // Without a frame or a strip, the sprite counts as hidden whatever m_shown holds.
    if (m_frame == kNoFrame || m_image == nullptr)
        return 0;
    return m_shown;
}

void CSprite::OnMouse(HWND, UINT, WPARAM, LPARAM)
{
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
    int frame = m_firstFrame + m_frame;
    if (frame < 0)
        return 0;
    int width = m_rect.right - m_rect.left;
    int height = m_rect.bottom - m_rect.top;
    // For example, with 5 columns and 30x20 bounds, frame 7 gives column 2 and row 1, so the
    // source lies at (60, 20) past m_srcRect's corner.
    int column = frame % m_columns;
    int row = frame / m_columns;
    // A frame number past the strip's last row has nothing to draw.
    if (row * height >= GetBitmapHeight(m_image))
        return 0;
    *srcX = column * width + m_srcRect.left;
    *srcY = row * height + m_srcRect.top;
    return 1;
}

// A sprite that is not shown draws nothing: without a strip or a frame there
// is nothing to take pixels from.
void CSprite::DrawKeyed(HDC dc, const RECT* clip, int keyCorner)
{
    int srcX, srcY;
    if (!IsShown() || !FrameSource(&srcX, &srcY))
        return;
    // A strip from the cache was prepared for its top-left key as it entered.
    const CKeyedStrip* keyed = keyCorner == 1 ? nullptr : m_images.KeyedOf(m_image);
    if (keyed != nullptr)
        keyed->Draw(dc, &m_dstRect, srcX, srcY);
    else
        BlitKeyed(dc, &m_dstRect, m_image, srcX, srcY, keyCorner == 1 ? 1 : 0);
}

void CSprite::Draw(HDC dc, const RECT* clip)
{
    // The qualified call always runs CSprite's own DrawKeyed.
    CSprite::DrawKeyed(dc, clip, 0);
}

bool CSprite::DrawWriting(HDC, int, POINT)
{
    return false;
}

bool CSprite::ShowsWriting()
{
    return false;
}

void CSprite::DrawOpaque(HDC dc, const RECT* clip)
{
    int srcX, srcY;
    if (!IsShown() || !FrameSource(&srcX, &srcY))
        return;
    BlitBitmapPart(dc, m_image, m_dstRect.left, m_dstRect.top, m_dstRect.right - m_dstRect.left,
                   m_dstRect.bottom - m_dstRect.top, srcX, srcY);
}

CAnimSprite::CAnimSprite(CStageScene* scene, HINSTANCE module, int id)
    : CSprite(scene, module, id), m_records(nullptr), m_recordCount(0)
{
}

CAnimSprite::~CAnimSprite()
{
    delete[] m_records;
}

int CAnimSprite::AllocAnimRecords(int count)
{
    // Earlier records are freed first, so after a failure the sprite has none and m_recordCount is
    // 0.
    delete[] m_records;
    m_records = nullptr;
    m_recordCount = 0;
    if (count <= 0)
        return 0;
    m_records = new (std::nothrow) AnimRecord[count];
    if (m_records == nullptr)
        return 0;
    m_recordCount = count;
    return 1;
}

void CAnimSprite::SetAnimRecord(int index, int x, int y, int width, int height, int imageId)
{
    // Indexes outside the allocated records are ignored.
    if (index < 0 || index >= m_recordCount)
        return;
    AnimRecord& r = m_records[index];
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.imageId = imageId;
}
