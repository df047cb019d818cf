/*
 * Shows the greeting card as a modal dialog. ShowGreetingCard creates a view and a CardState on
 * its own stack and passes the state through DialogBoxParamA. CardDialogProc stores it in
 * DWLP_USER on WM_INITDIALOG and hands later messages to it. OnInitDialog loads the picture,
 * starts the animation, places the window, sets the link areas and cursors, and starts the close
 * countdown. A global handle keeps it to one card per process. Every close goes through Close,
 * which frees resources, detaches the state, ends the dialog and posts WM_CLOSE to the owner.
 */
#include "card/greeting_card.h"

#include <shellapi.h>
#include <stdio.h>

#include <new>

#include "base/gdi_scope.h"
#include "card/card_animation.h"
#include "card/area_code_resource.h"
#include "card/card_view.h"
#include "core/key_sequence.h"
#include "engine/show_monitor.h"
#include "engine/stage_place.h"
#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

// Open needs a placement; this one serves only until the real area is worked out from the card's
// size.
const RECT kProvisionalPlacement = {50, 50, 500, 500};

// The one card a process shows at a time.
HWND g_openCard = nullptr;

// A client point of a mouse message in the picture's own pixels.
POINT PicturePoint(const CCardView* view, LPARAM lParam)
{
    // Mouse coordinates are divided by the view's scale.
    return view->ToPicture(lParam);
}

// Every command (Enter, Escape, the close box) closes the card.
INT_PTR OnCommand(HWND window)
{
    CloseCard(window);
    return 0;
}

INT_PTR OnControlColour(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    // Controls are drawn with a transparent background and no fill, so the card picture shows
    // through them.
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

} // namespace

CardState::CardState(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag, CCardView* view)
    : m_instance(instance), m_ownerWindow(ownerWindow), m_sceneName(sceneName), m_sceneTag(sceneTag),
      m_animation(nullptr), m_linkCursor(nullptr), m_sendCursor(nullptr), m_personaliseCursor(nullptr),
      m_closeCountdown(0), m_countdownPaused(false), m_window(nullptr), m_view(view)
{
}

CardState::~CardState()
{
    Release();
}

CardState* CardState::Of(HWND window)
{
    // Null before WM_INITDIALOG stores the state, and again after Close clears it.
    return reinterpret_cast<CardState*>(GetWindowLongPtrA(window, DWLP_USER));
}

HWND OpenCardWindow()
{
    return g_openCard;
}

// The animation player in the bottom strip of a width x height card; the
// card shows no animation when its FIG is missing or unreadable.
void CardState::StartAnimation(int width, int height)
{
    // Any failed step (find, load, lock) leaves the card without an animation.
    HRSRC info = FindResourceA(m_instance, MAKEINTRESOURCEA(kCardAnimationFig), "FIG");
    m_animationResource.Reset(info ? LoadResource(m_instance, info) : nullptr);
    const void* bytes = m_animationResource.Get() ? LockResource(m_animationResource.Get()) : nullptr;
    if (bytes == nullptr)
        return;
    m_animation = new (std::nothrow) CCardAnimation;
    if (m_animation == nullptr)
        return;
    // If Open fails, the player is kept but no timer starts, so it is never ticked; Release
    // deletes it.
    if (!m_animation->Open(m_window, bytes, SizeofResource(m_instance, info), &kProvisionalPlacement))
        return;

    const CardArea area = CardAnimationArea(width, height, m_animation->Width(), m_animation->Height());
    RECT placement = {area.left, area.top, area.right, area.bottom};
    m_animation->SetPlacement(&placement);
    m_animation->SetView(m_view);
    m_animation->Play();
    // The timer starts only after Play has shown the first image.
    SetTimer(m_window, kAnimationTimer, kAnimationTimerMilliseconds, nullptr);
}

INT_PTR CardState::OnInitDialog(HWND dialog)
{
    // A refused card ends with 0, and that is what ShowGreetingCard returns.
    if (g_openCard != nullptr) {
        EndDialog(dialog, 0);
        return 0;
    }
    m_window = dialog;
    g_openCard = dialog;

    UseFigPalette(MAKEINTRESOURCEA(kGreetingCardPicture));
    m_faceImage.Reset(FigLoadBitmap(m_instance, kGreetingCardPicture));
    int width, height;
    if (m_faceImage.Get() != nullptr) {
        width = GetBitmapWidth(m_faceImage.Get());
        height = GetBitmapHeight(m_faceImage.Get());
    } else {
        // Without its picture the card keeps the size of its dialog.
        RECT client;
        GetClientRect(m_window, &client);
        width = client.right;
        height = client.bottom;
    }
    // Both StartAnimation and Place need the size worked out above.
    StartAnimation(width, height);
    m_view->Place(m_window, width, height);

    char areaCode[kCardUrlSize];
    // The buffer gets "x" when the resource is missing.
    LoadAreaCode(m_instance, areaCode, sizeof areaCode);
    m_links.SetAreas(width, height, areaCode);

    SetTimer(m_window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
    // A cursor already held is kept; each Cursor call at a scale above 1 can take one of the
    // view's enlarged-cursor slots.
    m_linkCursor = m_linkCursor != nullptr ? m_linkCursor : m_view->Cursor(m_instance, kLinkCursor);
    m_sendCursor = m_sendCursor != nullptr ? m_sendCursor : m_view->Cursor(m_instance, kSendCursor);
    m_personaliseCursor = m_personaliseCursor != nullptr ? m_personaliseCursor : m_view->Cursor(m_instance, kPersonaliseCursor);

    POINT cursor;
    RECT area;
    // No WM_MOUSEMOVE arrives until the pointer moves, so a pointer already over the card gets the
    // link cursor now.
    if (GetCursorPos(&cursor) && GetWindowRect(m_window, &area) && PtInRect(&area, cursor))
        SetCursor(m_linkCursor);
    return 0;
}

INT_PTR CardState::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    // The picture is drawn whole at the origin, enlarged by the view's scale.
    if (m_faceImage.Get() != nullptr)
        m_view->Blit(dc, 0, 0, m_faceImage.Get(), 0, 0, GetBitmapWidth(m_faceImage.Get()),
                     GetBitmapHeight(m_faceImage.Get()));
    // The animation copies its canvas to its own placement, whatever rcPaint covers.
    if (m_animation != nullptr)
        m_animation->Draw(dc, &paint.rcPaint);
    EndPaint(m_window, &paint);
    return 0;
}

INT_PTR CardState::OnTimer(WPARAM id)
{
    if (id == kCloseTimer) {
        // A tick already queued when a dialog of the command opened counts nothing.
        if (m_countdownPaused)
            return 0;
        // The card closes after kCloseAfterTicks ticks of kCloseTimerMilliseconds each.
        ++m_closeCountdown;
        if (m_closeCountdown >= kCloseAfterTicks)
            CloseCard(m_window);
    } else if (m_animation != nullptr) {
        // Any other timer id is the animation's.
        m_animation->Tick();
    }
    return 0;
}

INT_PTR CardState::OnMouseMove(LPARAM lParam)
{
    const POINT p = PicturePoint(m_view, lParam);
    const int x = p.x, y = p.y;
    // One cursor per move: the personalise area's, the send row's, or the
    // link cursor everywhere else.
    HCURSOR cursor = m_linkCursor;
    // The personalise area is checked first because it is not part of the link table.
    if (CardAreaHolds(PersonaliseArea, x, y))
        cursor = m_personaliseCursor;
    else if (m_links.FindHover(x, y) == kCardSendRow)
        cursor = m_sendCursor;
    SetCursor(cursor);
    return 0;
}

INT_PTR CardState::OnLeftButtonDown(LPARAM lParam)
{
    // Restarting the timer puts its next tick a full period away; m_closeCountdown keeps the count
    // it has.
    KillTimer(m_window, kCloseTimer);
    SetTimer(m_window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
    const POINT p = PicturePoint(m_view, lParam);
    const int x = p.x, y = p.y;
    if (CardAreaHolds(PersonaliseArea, x, y)) {
        PersonaliseCopy(m_window, this);
        return 0;
    }
    int row = m_links.Find(x, y);
    if (row < 0)
        return 0;
    // A row with an empty template closes the card instead of opening a browser.
    if (m_links.UrlTemplate(row)[0] == '\0') {
        CloseCard(m_window);
        return 0;
    }
    char url[kCardUrlSize];
    m_links.FormatUrl(row, m_sceneName, m_sceneTag, url, sizeof url);
    HINSTANCE result = ShellExecuteA(GetDesktopWindow(), "open", url, nullptr, nullptr, SW_SHOW);
    // ShellExecuteA reports failure with a value of 32 or less.
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        char text[kCardUrlSize + 64];
        snprintf(text, sizeof text, "Couldn't open your browser at %s", url);
        MessageBoxA(m_window, text, "Browser Error", MB_OK);
    }
    return 0;
}

INT_PTR CardState::OnKeyDown(WPARAM key)
{
    // Ctrl as it was when this key was pressed, not as it is now.
    if ((GetKeyState(VK_CONTROL) & 0x8000) == 0)
        return 0;
    if (MatchKeySequence(key & 0xFF) == kPersonaliseSequence)
        PersonaliseCopy(m_window, this);
    return 0;
}

void CardState::PauseCountdown()
{
    // The flag covers a tick already in the queue, which KillTimer does not remove.
    m_countdownPaused = true;
    KillTimer(m_window, kCloseTimer);
}

void CardState::ResumeCountdown()
{
    // The user was busy with the command until now: the card's time starts
    // again from here.
    m_countdownPaused = false;
    m_closeCountdown = 0;
    if (m_window != nullptr)
        SetTimer(m_window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
}

void CardState::Close()
{
    HWND window = m_window;
    // A second Close finds no window and does nothing.
    if (window == nullptr)
        return;
    KillTimer(window, kCloseTimer);
    KillTimer(window, kAnimationTimer);
    // Resources are freed before the dialog ends; HoldsNothing is true afterwards.
    Release();
    if (g_openCard == window)
        g_openCard = nullptr;
    m_window = nullptr;
    // The dialog must not reach the object once ShowGreetingCard returns.
    SetWindowLongPtrA(window, DWLP_USER, 0);
    EndDialog(window, 1);
    // The owner is told to close every time a card closes.
    PostMessageA(m_ownerWindow, WM_CLOSE, 0, 0);
}

void CardState::Release()
{
    delete m_animation;
    m_animation = nullptr;
    m_faceImage.Reset();
    m_animationResource.Reset();
    // The cursors are the module's shared ones and need no destroying.
    m_linkCursor = nullptr;
    m_sendCursor = nullptr;
    m_personaliseCursor = nullptr;
}

bool CardState::HoldsNothing() const
{
    return m_faceImage.Get() == nullptr && m_animationResource.Get() == nullptr && m_animation == nullptr &&
           m_linkCursor == nullptr && m_sendCursor == nullptr && m_personaliseCursor == nullptr &&
           m_window == nullptr;
}

int ShowGreetingCard(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag,
                     CCardHost* host, const StagePlace* place)
{
    // A second card leaves the open one and its owner untouched.
    if (g_openCard != nullptr)
        return 0;
    // Without a given place, the current stage place decides the monitor and scale.
    CCardView view(place != nullptr ? *place : CurrentStagePlace());
    // The view and the state live on this stack only for the modal loop, which is why Close
    // detaches the state from the dialog.
    CardState card(instance, ownerWindow, sceneName, sceneTag, &view);
    // The show is paused before the dialog opens; it is not resumed here.
    if (host != nullptr)
        host->PauseShow();
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(kCardDialog), ownerWindow, CardDialogProc,
                                     reinterpret_cast<LPARAM>(&card));
    // DialogBoxParamA returns -1 when the dialog could not be made.
    if (result == -1) {
        // No card could be made: end as a closed card would, rather than
        // leave the stopped program running unseen.
        PostMessageA(ownerWindow, WM_CLOSE, 0, 0);
        return 0;
    }
    // 1 after Close or CloseCard, 0 when OnInitDialog refused a second card.
    return static_cast<int>(result);
}

INT_PTR CALLBACK CardDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CardState* card = reinterpret_cast<CardState*>(lParam);
        // The state is stored before OnInitDialog runs, so messages sent during initialisation can
        // find it.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return card->OnInitDialog(window);
    }
    CardState* card = CardState::Of(window);
    // Messages that arrive after Close find no state and go unhandled.
    if (card == nullptr)
        return 0;
    switch (message) {
    case WM_PAINT: return card->OnPaint();
    case WM_TIMER: return card->OnTimer(wParam);
    case WM_MOUSEMOVE: return card->OnMouseMove(lParam);
    case WM_LBUTTONDOWN: return card->OnLeftButtonDown(lParam);
    case WM_KEYDOWN: return card->OnKeyDown(wParam);
    case WM_COMMAND: return OnCommand(window);
    case WM_QUERYNEWPALETTE: return RealizeForPaletteMessage(window);
    case WM_PALETTECHANGED: return RealizeForPaletteChange(window, reinterpret_cast<HWND>(wParam));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: return OnControlColour(reinterpret_cast<HDC>(wParam));
    default: return 0;
    }
}

void CloseCard(HWND window)
{
    // Without a state, the timers are stopped and the dialog ended directly, and the owner is not
    // told.
    CardState* card = CardState::Of(window);
    if (card != nullptr) {
        card->Close();
        return;
    }
    KillTimer(window, kCloseTimer);
    KillTimer(window, kAnimationTimer);
    EndDialog(window, 1);
}
