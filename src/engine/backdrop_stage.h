// The saved-screen presentation across all windows of a frame. Each window
// shows its sprites over its own saved copy of the screen behind it, and the
// copies must stay true while the windows move over each other.
//
// The rule of a frame, before any window presents:
//   1. Every shown window brings its saved background to its new rectangle:
//      what stays covered is carried over from its own old copy, what is
//      newly covered is grabbed from the screen.
//   2. Where the new rectangle overlaps another window's old one, the screen
//      there still shows that window's old sprites: those pixels come from
//      the other window's saved copy as it was when the frame began, never
//      from the screen and never from a copy already brought up to date.
//      So every window keeps its old copy until all have prepared, and the
//      windows further down the pool (drawn later, lower) prepare first.
//   3. Then the old copies go. The engine then presents the shown windows
//      (new ones show before old ones park, so no sprite is ever missing).
#pragma once
#include "engine/presentation.h"

class CBackdropPresenter;

// The curtain: a window of its own that slides over the place a window left
// and away at once, so that what lies beneath repaints. It is the stage's,
// made with its first presenter, owned by the owner the setting names (the
// main window), and never the main window itself.
extern const char kCurtainClassName[]; // "FestlingCurtain"

class CBackdropStage final : public CPresentation {
public:
    CBackdropStage() : m_curtain(nullptr) {}
    // Destroys the curtain, if the platform has not already.
    ~CBackdropStage() override;
    CBackdropStage(const CBackdropStage&) = delete;
    CBackdropStage& operator=(const CBackdropStage&) = delete;

    // setting.m_owner owns the curtain; each presenter gets the stage's curtain.
    CPresenter* MakePresenter(const PresenterSetting& setting) override;
    void PrepareFrame(CSpriteWindow* const* windows, int shown, int count) override;

private:
    HWND m_curtain;
};
