// The floor of the show's CPU cost, for the benchmark only: a presenter that
// gives its layered window the group's pixels once, when it first shows, and
// from then on only moves it along the show's paths. No new pixels reach the
// screen; what the show costs above this is the cost of presenting them.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/presenter.h"

class CFloorPresenter : public CPresenter {
public:
    CFloorPresenter() = default;
    ~CFloorPresenter() override;

    DWORD ExtendedStyle() const override { return WS_EX_LAYERED | WS_EX_TOOLWINDOW; }
    void Attach(HWND hwnd, CSpriteArt* art) override;
    void Present(const RECT& rect, const RECT& oldRect) override;
    void Park() override {}
    void Repaint(const RECT&) override {}
    void Refresh(const RECT&) override {}
    void Paint() override;
    bool IsTransparentAt(POINT) const override { return false; }

    // Counts every platform call the floor makes, for the benchmark's check
    // that the windows really moved.
    static long s_moves;

private:
    // The group's pixels at rect, composed once and handed over with the key.
    void GiveFirstPicture(const RECT& rect);

    HWND m_hwnd = nullptr;
    CSpriteArt* m_art = nullptr;
    bool m_pictured = false;
    POINT m_at = {};
};

CPresenter* MakeFloorPresenter(const PresenterSetting& setting);
