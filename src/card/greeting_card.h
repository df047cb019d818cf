// The greeting card: the modal popup with the card picture, its animation,
// the web links and the personalise command. At most one card is open per
// process; closing it ends the program.
#pragma once
#include <windows.h>

#include "core/resource_ids.h"
#include "base/unique_handle.h"
#include "card/area_code_resource.h"
#include "core/card_link_rows.h"
#include "core/card_timing.h"
#include "personalise/personalise_copy.h"

class CCardAnimation;
class CCardView;
struct StagePlace;

enum {
    kCardDialog = IDD_CARD,
    kGreetingCardPicture = IDF_CARD_PICTURE,
    kCardAnimationFig = IDF_CARD_ANIMATION,
    kLinkCursor = IDC_LINK_CURSOR,
    kSendCursor = IDC_SEND_CURSOR,
    kPersonaliseCursor = IDC_PERSONALISE_CURSOR,
    kCloseTimer = 1,
    kAnimationTimer = 2,
    kCloseTimerMilliseconds = kCardCloseTickMilliseconds,
    kAnimationTimerMilliseconds = kCardAnimationTickMilliseconds,
    kCloseAfterTicks = kCardCloseAfterTicks,
};

// What the card asks of the show it opens over: the show pauses for good
// when the card opens (closing the card ends the program).
class CCardHost {
public:
    virtual void PauseShow() = 0;

protected:
    ~CCardHost() = default;
};

// Everything an open card holds: one object per card, made by
// ShowGreetingCard for the time the card is open and reached through the
// dialog (DWLP_USER). It is the personalise command's host.
class CardState : public CPersonaliseHost {
public:
    // view (the caller's, living as long as the card) places and scales it.
    CardState(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag, CCardView* view);
    ~CardState();
    CardState(const CardState&) = delete;
    CardState& operator=(const CardState&) = delete;

    // The card of a dialog window, or null.
    static CardState* Of(HWND window);

    INT_PTR OnInitDialog(HWND window);
    INT_PTR OnPaint();
    INT_PTR OnTimer(WPARAM id);
    INT_PTR OnMouseMove(LPARAM lParam);
    INT_PTR OnLeftButtonDown(LPARAM lParam);
    INT_PTR OnKeyDown(WPARAM key);

    void PauseCountdown() override;
    void ResumeCountdown() override;
    // Releases what the card holds, ends the dialog and posts WM_CLOSE to
    // the owner window.
    void Close() override;

    // What the card shows and counts, for those who look at an open card.
    HWND Window() const { return m_window; }
    HWND OwnerWindow() const { return m_ownerWindow; }
    const CCardAnimation* Animation() const { return m_animation; }
    const CCardLinkRows& Links() const { return m_links; }
    HCURSOR LinkCursor() const { return m_linkCursor; }
    HCURSOR SendCursor() const { return m_sendCursor; }
    HCURSOR PersonaliseCursor() const { return m_personaliseCursor; }
    int CloseCountdown() const { return m_closeCountdown; }
    // True once the card let go of its picture, animation and cursors and
    // of its window.
    bool HoldsNothing() const;

private:
    void StartAnimation(int width, int height);
    // Releases the picture, the animation and the cursors.
    void Release();

    HINSTANCE m_instance;             // module whose resources the card uses
    HWND m_ownerWindow;               // receives WM_CLOSE when the card closes
    const char* m_sceneName;          // first value for the link templates
    const char* m_sceneTag;           // second value for the link templates
    COwnedBitmap m_faceImage;         // the card picture
    COwnedResource m_animationResource; // FIG IDF_CARD_ANIMATION, read while the animation plays
    CCardAnimation* m_animation;      // owned
    HCURSOR m_linkCursor;             // the module's shared cursors: nobody destroys them
    HCURSOR m_sendCursor;
    HCURSOR m_personaliseCursor;
    int m_closeCountdown;             // ticks of timer 1 seen so far; a click keeps it, the command's end resets it
    bool m_countdownPaused;           // a dialog of the personalise command is open
    HWND m_window;                    // the open card, null until it opens and once it closed
    CCardLinkRows m_links;
    CCardView* m_view;                // the monitor and the scale; ShowGreetingCard's
};

// The card that is open in this process, or null.
HWND OpenCardWindow();

// Runs the card modally over ownerWindow, first asking the host (when there
// is one) to pause the show. 1 when the card closed itself, 0 when another
// card was already open (the host is then not asked). The card opens on the
// monitor and at the scale of place (the show's), or without one on the
// monitor that holds the pointer.
int ShowGreetingCard(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag,
                     CCardHost* host = nullptr, const StagePlace* place = nullptr);
INT_PTR CALLBACK CardDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Releases what the card holds, ends it and posts WM_CLOSE to the owner.
void CloseCard(HWND window);
