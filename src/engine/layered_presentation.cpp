#include "engine/layered_presentation.h"

#include <new>

CLayeredPresentation::CLayeredPresentation(LayeredKeySetter setKey) : m_setKey(setKey), m_failed(false)
{
}

CPresenter* CLayeredPresentation::MakePresenter(const PresenterSetting& setting)
{
    return new (std::nothrow) CTilePresenter(this, setting.m_frame);
}

bool CLayeredPresentation::SetKey(HWND window, COLORREF key)
{
    if (m_setKey != nullptr && m_setKey(window, key, 0, LWA_COLORKEY) != 0)
        return true;
    m_failed = true;
    return false;
}
