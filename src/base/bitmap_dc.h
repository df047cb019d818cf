// One owner for a bitmap kept selected into a memory DC of its own for the
// holder's life, so that drawing into it or from it makes no DC: at the end
// the DC gets its own object back and goes, then the bitmap. Moved, never
// copied; empty holds neither.
#pragma once
#include <windows.h>

#include "base/unique_handle.h"

class CBitmapDc {
public:
    CBitmapDc() : m_old(nullptr) {}
    ~CBitmapDc() { Reset(); }
    CBitmapDc(CBitmapDc&& other)
        : m_bitmap(static_cast<COwnedBitmap&&>(other.m_bitmap)), m_dc(static_cast<COwnedMemoryDc&&>(other.m_dc)),
          m_old(other.m_old)
    {
        other.m_old = nullptr;
    }
    CBitmapDc& operator=(CBitmapDc&& other)
    {
        if (this != &other) {
            Reset();
            m_bitmap = static_cast<COwnedBitmap&&>(other.m_bitmap);
            m_dc = static_cast<COwnedMemoryDc&&>(other.m_dc);
            m_old = other.m_old;
            other.m_old = nullptr;
        }
        return *this;
    }
    CBitmapDc(const CBitmapDc&) = delete;
    CBitmapDc& operator=(const CBitmapDc&) = delete;

    // Takes bitmap (made by the caller, now the holder's) and selects it into
    // a DC compatible with compatible (the screen's when null), in place of
    // what was held. False, holding nothing and with bitmap deleted, when
    // bitmap is null or no DC can be made.
    bool Reset(HBITMAP bitmap, HDC compatible)
    {
        Reset();
        COwnedBitmap taken(bitmap);
        if (bitmap == nullptr)
            return false;
        COwnedMemoryDc dc(CreateCompatibleDC(compatible));
        if (dc.Get() == nullptr)
            return false;
        m_old = SelectObject(dc.Get(), bitmap);
        m_bitmap = static_cast<COwnedBitmap&&>(taken);
        m_dc = static_cast<COwnedMemoryDc&&>(dc);
        return true;
    }
    // Holds nothing.
    void Reset()
    {
        if (m_dc.Get() != nullptr && m_old != nullptr)
            SelectObject(m_dc.Get(), m_old);
        m_old = nullptr;
        m_dc.Reset();
        m_bitmap.Reset();
    }

    HDC Dc() const { return m_dc.Get(); }
    HBITMAP Bitmap() const { return m_bitmap.Get(); }

private:
    COwnedBitmap m_bitmap;
    COwnedMemoryDc m_dc; // holds m_bitmap selected
    HGDIOBJ m_old;       // what m_dc held before
};
