#include "engine/backdrop_stage.h"

#include <new>

#include "engine/backdrop_presenter.h"
#include "engine/sprite_window.h"

namespace {

// Every presenter of this presentation is a backdrop presenter: the stage made them.
CBackdropPresenter* BackdropOf(const CSpriteWindow* window)
{
    return static_cast<CBackdropPresenter*>(window->Presenter());
}

} // namespace

const char kCurtainClassName[] = "FestlingCurtain";

CBackdropStage::~CBackdropStage()
{
    if (m_curtain != nullptr && IsWindow(m_curtain))
        DestroyWindow(m_curtain);
}

CPresenter* CBackdropStage::MakePresenter(const PresenterSetting& setting)
{
    if (m_curtain == nullptr && setting.m_owner != nullptr) {
        HINSTANCE module = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = module;
        // It paints nothing: while it stands, the screen keeps what it showed.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        wc.lpszClassName = kCurtainClassName;
        RegisterClassA(&wc);
        m_curtain = CreateWindowExA(WS_EX_TOOLWINDOW, kCurtainClassName, "", WS_POPUP, -2, -2, 1, 1,
                                    setting.m_owner, nullptr, module, nullptr);
    }
    return new (std::nothrow) CBackdropPresenter(setting, m_curtain);
}

void CBackdropStage::PrepareFrame(CSpriteWindow* const* windows, int shown, int count)
{
    for (int i = shown - 1; i >= 0; --i) {
        const CSpriteWindow* window = windows[i];
        CBackdropPresenter* presenter = BackdropOf(window);
        // A group wholly outside the work area shows nothing and saves nothing.
        if (presenter == nullptr || IsRectEmpty(&window->Rect()))
            continue;
        presenter->Prepare(window->Rect(), window->OldRect());
        for (int j = 0; j < count; ++j)
            if (windows[j] != window && BackdropOf(windows[j]) != nullptr)
                presenter->TakeFrom(*BackdropOf(windows[j]), window->Rect());
    }
    for (int i = 0; i < count; ++i)
        if (BackdropOf(windows[i]) != nullptr)
            BackdropOf(windows[i])->EndPrepare();
}
