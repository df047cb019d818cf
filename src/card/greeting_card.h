// The greeting card: the modal popup with the card picture, its animation,
// the web links and the personalise command. At most one card is open per
// process; closing it ends the program.
#pragma once
#include <windows.h>

#include "base/resource_ids.h"
#include "card/card_links.h"
#include "personalise/personalise_copy.h"

class CCardAnimation;

enum {
    kCardDialog = IDD_CARD,
    kCardPicture = IDF_CARD_PICTURE,
    kCardAnimationFig = IDF_CARD_ANIMATION,
    kLinkCursor = IDC_LINK_CURSOR,
    kSendCursor = IDC_SEND_CURSOR,
    kPersonaliseCursor = IDC_PERSONALISE_CURSOR,
    kCloseTimer = 1,
    kAnimationTimer = 2,
    kCloseTimerMilliseconds = 1000,
    kAnimationTimerMilliseconds = 50,
    kCloseAfterTicks = 120,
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
    CardState(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag);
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
    // Releases the picture, the animation and the cursors.
    void Release();

    void PauseCountdown() override;
    void ResumeCountdown() override;
    void Close() override;

    HINSTANCE instance;          // module whose resources the card uses
    HWND ownerWindow;            // receives WM_CLOSE when the card closes
    const char* sceneName;       // first value for the link templates
    const char* sceneTag;        // second value for the link templates
    HBITMAP faceImage;           // owned; the card picture
    HGLOBAL animationResource;   // FIG 1201, locked while the animation plays
    CCardAnimation* animation;   // owned
    HCURSOR linkCursor;          // shared cursors of the module
    HCURSOR sendCursor;
    HCURSOR personaliseCursor;
    int closeCountdown;          // ticks of timer 1 seen so far; never reset
    HWND window;                 // the open card, null until it opens and once it closed
    CCardLinks links;

private:
    void StartAnimation(int width, int height);
};

// The card that is open in this process, or null.
HWND OpenCardWindow();

// Runs the card modally over ownerWindow, first asking the host (when there
// is one) to pause the show. 1 when the card closed itself, 0 when another
// card was already open (the host is then not asked).
int ShowGreetingCard(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag,
                     CCardHost* host = nullptr);
INT_PTR CALLBACK CardDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Releases what the card holds, ends it and posts WM_CLOSE to the owner.
void CloseCard(HWND window);
