#include "card/card_animation.h"

#include <stdlib.h>
#include <string.h>

#include "base/gdi_scope.h"
#include "card/card_view.h"
#include "graphics/blit.h"
#include "graphics/fig_reader.h"
#include "graphics/palette.h"

namespace {

// A memory DC compatible with the screen holding one bitmap, with the
// program palette selected while it lives.
class CanvasDC {
public:
    explicit CanvasDC(HBITMAP bitmap) : m_dc(ScopedGetDC(), bitmap), m_palette(m_dc) {}
    CanvasDC(const CanvasDC&) = delete;
    CanvasDC& operator=(const CanvasDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    ScopedMemoryDC m_dc;
    ScopedProgramPalette m_palette;
};

void FillArea(HBITMAP bitmap, const RECT& area, HBRUSH brush)
{
    if (bitmap == nullptr)
        return;
    CanvasDC dc(bitmap);
    if (dc.Get())
        FillRect(dc.Get(), &area, brush);
}

// "now" has come when it is not before due; the difference keeps this right
// when the tick count wraps.
bool Reached(DWORD now, DWORD due)
{
    return static_cast<int32_t>(now - due) >= 0;
}

DWORD SystemClock()
{
    return GetTickCount();
}

} // namespace

CCardAnimation::CCardAnimation()
    : m_view(nullptr), m_reader(), m_frameInfo(), m_frameDecoded(false), m_canvas(), m_saved(), m_frameBitmap(nullptr),
      m_mask(), m_work(), m_frameRect(), m_dueTime(0), m_window(nullptr),
      m_placement(), m_width(0), m_height(0), m_playState(kPlayStateStopped), m_frameNumber(0),
      m_keyColour(kNoKeyColour), m_nextEvict(0), m_cache(), m_loopsLeft(0), m_canvasRect(), m_clock(SystemClock)
{
}

bool CCardAnimation::Open(HWND window, const void* bytes, size_t size, const RECT* placement)
{
    m_placement = *placement;
    m_window = window;
    if (m_reader.Get() != nullptr)
        return true;
    COwnedFigReader opened(FigOpenMemory(bytes, size));
    const FigReader* reader = opened.Get();
    // A file without images or without a canvas has nothing to play.
    if (reader == nullptr || reader->imageCount == 0 || reader->width == 0 || reader->height == 0)
        return false;
    m_reader = static_cast<COwnedFigReader&&>(opened);
    m_width = reader->width;
    m_height = reader->height;
    m_loopsLeft = static_cast<uint16_t>(reader->loopCount);

    {
        ScopedGetDC screen;
        ScopedProgramPalette palette(screen);
        m_canvas.Reset(CreateCompatibleBitmap(screen, m_width, m_height));
        m_saved.Reset(CreateCompatibleBitmap(screen, m_width, m_height));
        m_work.Reset(CreateCompatibleBitmap(screen, m_width, m_height));
        m_mask.Reset(CreateBitmap(m_width, m_height, 1, 1, nullptr));
    }

    RECT all = {0, 0, m_width, m_height};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillArea(m_canvas.Get(), all, black);
    FillArea(m_saved.Get(), all, black);
    return true;
}

void CCardAnimation::SetPlacement(const RECT* placement)
{
    m_placement = *placement;
}

void CCardAnimation::Play()
{
    if (m_playState == kPlayStatePlaying)
        return;
    m_playState = kPlayStatePlaying;
    Advance();
}

void CCardAnimation::Tick()
{
    if (m_playState != kPlayStatePlaying || !Reached(Now(), m_dueTime))
        return;
    Advance();
    if (m_window == nullptr)
        return;
    ScopedGetDC dc(m_window);
    if (dc != nullptr)
        Draw(dc, &m_placement);
}

void CCardAnimation::Draw(HDC dc, const RECT* area)
{
    if (m_frameBitmap == nullptr)
        return;
    if (m_view != nullptr)
        m_view->Blit(dc, m_placement.left, m_placement.top, m_canvas.Get(), 0, 0, m_placement.right - m_placement.left,
                     m_placement.bottom - m_placement.top);
    else
        BlitBitmapPart(dc, m_canvas.Get(), m_placement.left, m_placement.top, m_placement.right - m_placement.left,
                       m_placement.bottom - m_placement.top, 0, 0);
}

COLORREF CCardAnimation::KeyColourOf(const FigImageInfo& info) const
{
    // An index outside the 256-entry colour table names no colour.
    if (info.keyIndex < 0 || info.keyIndex > 255)
        return kNoKeyColour;
    const uint8_t* entry = m_reader.Get()->palette + 4 * info.keyIndex;
    return RGB(entry[2], entry[1], entry[0]);
}

void CCardAnimation::Advance()
{
    FigReader* reader = m_reader.Get();
    if (reader == nullptr)
        return;
    RECT previous = m_canvasRect;
    int previousDisposal = m_frameDecoded ? m_frameInfo.disposal : -1;
    m_frameDecoded = false;

    m_frameBitmap = nullptr;
    ++m_frameNumber;
    if (m_frameNumber > reader->imageCount) {
        if (reader->loopCount <= 0) {
            m_frameNumber = 1;
        } else if (m_loopsLeft > 0) {
            --m_loopsLeft;
            m_frameNumber = 1;
        } else {
            --m_frameNumber;
        }
    }

    CardAnimationFrame* entry = nullptr;
    CardAnimationFrame* empty = nullptr;
    for (CardAnimationFrame& candidate : m_cache) {
        if (candidate.frameNumber == 0) {
            empty = &candidate;
            break;
        }
        if (candidate.frameNumber == m_frameNumber) {
            entry = &candidate;
            break;
        }
    }

    if (entry == nullptr) {
        if (m_frameNumber == 1)
            FigRewind(reader);
        HBITMAP bitmap = nullptr;
        m_frameDecoded = FigReadImage(reader, &bitmap, &m_frameInfo) == kFigImageRead;
        if (empty == nullptr) {
            // The evicted image goes as the entry is cleared below.
            empty = &m_cache[m_nextEvict];
            m_nextEvict = (m_nextEvict + 1) % kCardAnimationCacheSize;
        }
        entry = empty;
        *entry = CardAnimationFrame();
        entry->frameNumber = m_frameNumber;
        entry->bitmap.Reset(bitmap);
        entry->keyColour = m_frameDecoded ? KeyColourOf(m_frameInfo) : kNoKeyColour;
        // An image that could not be read stays in the cache as an empty
        // picture with no delay, so that the file is not read out of step.
        if (m_frameDecoded) {
            entry->x = m_frameInfo.x;
            entry->y = m_frameInfo.y;
            entry->width = m_frameInfo.header.biWidth;
            entry->height = abs(m_frameInfo.header.biHeight);
            // A negative time would put the next image weeks away.
            entry->delay = m_frameInfo.delay > 0 ? m_frameInfo.delay * 10 : 0;
        }
    }

    m_canvasRect = {entry->x, entry->y, entry->x + entry->width, entry->y + entry->height};
    m_frameRect = m_canvasRect;
    OffsetRect(&m_frameRect, m_placement.left, m_placement.top);
    m_dueTime = Now() + static_cast<DWORD>(entry->delay);
    m_keyColour = entry->keyColour;

    DisposePrevious(previousDisposal, previous, entry->keyColour);
    if (m_frameDecoded && m_frameInfo.disposal == 3)
        CopyBitmapPart(m_saved.Get(), 0, 0, entry->width, entry->height, m_canvas.Get(), entry->x, entry->y);

    m_frameBitmap = entry->bitmap.Get();
    if (m_frameBitmap != nullptr)
        Compose(*entry, entry->x, entry->y);
}

void CCardAnimation::DisposePrevious(int disposal, const RECT& previous, COLORREF incomingKey)
{
    if (disposal == 2) {
        // The previous image's area takes the incoming image's key colour.
        if (incomingKey == kNoKeyColour)
            return;
        ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(incomingKey));
        FillArea(m_canvas.Get(), previous, brush);
    } else if (disposal == 3) {
        // What lay under the previous image comes back.
        CopyBitmapPart(m_canvas.Get(), previous.left, previous.top, previous.right - previous.left,
                       previous.bottom - previous.top, m_saved.Get(), 0, 0);
    }
}

void CCardAnimation::Compose(const CardAnimationFrame& frame, int canvasX, int canvasY)
{
    if (frame.keyColour == kNoKeyColour) {
        CopyBitmapPart(m_canvas.Get(), canvasX, canvasY, frame.width, frame.height, frame.bitmap.Get(), 0, 0);
        return;
    }
    ScopedMemoryDC dc(ScopedGetDC(), m_canvas.Get());
    if (dc == nullptr)
        return;
    // The work bitmaps are the canvas's size; nothing beyond it shows anyway.
    RECT source = {0, 0, frame.width < m_width ? frame.width : m_width,
                   frame.height < m_height ? frame.height : m_height};
    // BlitColourKeyed leaves the program palette in its destination; the
    // canvas DC gets its own back at the end of the scope.
    ScopedProgramPalette palette(dc);
    BlitColourKeyed(dc, frame.bitmap.Get(), m_mask.Get(), m_work.Get(), canvasX, canvasY, &source, frame.keyColour);
}
