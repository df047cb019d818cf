#include "card/greeting_card.h"

#include <shellapi.h>
#include <stdio.h>

#include <new>

#include "base/gdi_scope.h"
#include "card/card_animation.h"
#include "card/card_links.h"
#include "card/card_view.h"
#include "card/key_sequence.h"
#include "engine/show_monitor.h"
#include "engine/stage_place.h"
#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

const RECT kProvisionalPlacement = {50, 50, 500, 500};

// The one card a process shows at a time.
HWND g_openCard = nullptr;

bool Contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int Smaller(int a, int b)
{
    return a < b ? a : b;
}

HCURSOR LoadIfNull(HINSTANCE instance, CCardView* view, HCURSOR current, int id)
{
    if (current != nullptr)
        return current;
    return view != nullptr ? view->Cursor(instance, id) : LoadCursorA(instance, MAKEINTRESOURCEA(id));
}

// Gives the card a client area of width x height picture pixels, centred on
// the screen (on the show's work area when the card has a view).
void PlaceCard(HWND window, const CCardView* view, int width, int height)
{
    if (view != nullptr) {
        view->Place(window, width, height);
        return;
    }
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    int outerWidth = width + (outer.right - outer.left) - (client.right - client.left);
    int outerHeight = height + (outer.bottom - outer.top) - (client.bottom - client.top);
    ScopedGetDC screen;
    int screenWidth = GetDeviceCaps(screen, HORZRES);
    int screenHeight = GetDeviceCaps(screen, VERTRES);
    SetWindowPos(window, nullptr, (screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, outerWidth,
                 outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A client point of a mouse message in the picture's own pixels.
POINT PicturePoint(const CCardView* view, LPARAM lParam)
{
    if (view != nullptr)
        return view->ToPicture(lParam);
    POINT p = {LOWORD(lParam), HIWORD(lParam)};
    return p;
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
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

} // namespace

CardState::CardState(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag)
    : instance(instance), ownerWindow(ownerWindow), sceneName(sceneName), sceneTag(sceneTag), faceImage(nullptr),
      animationResource(nullptr), animation(nullptr), linkCursor(nullptr), sendCursor(nullptr),
      personaliseCursor(nullptr), closeCountdown(0), window(nullptr), view(nullptr)
{
}

CardState::~CardState()
{
    Release();
}

CardState* CardState::Of(HWND window)
{
    return reinterpret_cast<CardState*>(GetWindowLongPtrA(window, DWLP_USER));
}

HWND OpenCardWindow()
{
    return g_openCard;
}

// The animation player in the bottom strip of a width x height card; the
// card shows no animation when FIG 1201 is missing or unreadable.
void CardState::StartAnimation(int width, int height)
{
    HRSRC info = FindResourceA(instance, MAKEINTRESOURCEA(kCardAnimationFig), "FIG");
    animationResource = info ? LoadResource(instance, info) : nullptr;
    const void* bytes = animationResource ? LockResource(animationResource) : nullptr;
    if (bytes == nullptr)
        return;
    animation = new (std::nothrow) CCardAnimation;
    if (animation == nullptr)
        return;
    if (!animation->Open(window, bytes, SizeofResource(instance, info), &kProvisionalPlacement))
        return;

    int w = animation->Width();
    int h = animation->Height();
    int x = (width - w) / 2 > 1 ? (width - w) / 2 : 1;
    int y = height + (kCardStripHeight - h) / 2 - kCardStripHeight;
    if (y < height - (kCardStripHeight - 1))
        y = height - (kCardStripHeight - 1);
    RECT placement = {x, y - 3, x + Smaller(w, width - 2), y - 3 + Smaller(h, kCardStripHeight - 2)};
    animation->SetPlacement(&placement);
    animation->SetView(view);
    animation->SetPlayState(kPlayStatePlaying);
    SetTimer(window, kAnimationTimer, kAnimationTimerMilliseconds, nullptr);
}

INT_PTR CardState::OnInitDialog(HWND dialog)
{
    if (g_openCard != nullptr) {
        EndDialog(dialog, 0);
        return 0;
    }
    window = dialog;
    g_openCard = dialog;

    UseFigPalette(MAKEINTRESOURCEA(kCardPicture));
    faceImage = FigLoadBitmap(instance, kCardPicture);
    int width, height;
    if (faceImage != nullptr) {
        width = GetBitmapWidth(faceImage);
        height = GetBitmapHeight(faceImage);
    } else {
        // Without its picture the card keeps the size of its dialog.
        RECT client;
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
    }
    StartAnimation(width, height);
    PlaceCard(window, view, width, height);

    char areaCode[kCardUrlSize];
    LoadAreaCode(instance, areaCode, sizeof areaCode);
    links.SetAreas(width, height, areaCode);

    SetTimer(window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
    linkCursor = LoadIfNull(instance, view, linkCursor, kLinkCursor);
    sendCursor = LoadIfNull(instance, view, sendCursor, kSendCursor);
    personaliseCursor = LoadIfNull(instance, view, personaliseCursor, kPersonaliseCursor);

    POINT cursor;
    RECT area;
    if (GetCursorPos(&cursor) && GetWindowRect(window, &area) && PtInRect(&area, cursor))
        SetCursor(linkCursor);
    return 0;
}

INT_PTR CardState::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (faceImage != nullptr) {
        if (view != nullptr)
            view->Blit(dc, 0, 0, faceImage, 0, 0, GetBitmapWidth(faceImage), GetBitmapHeight(faceImage));
        else
            BlitBitmap(dc, faceImage, 0, 0);
    }
    if (animation != nullptr)
        animation->Draw(dc, &paint.rcPaint);
    EndPaint(window, &paint);
    return 0;
}

INT_PTR CardState::OnTimer(WPARAM id)
{
    if (id == kCloseTimer) {
        ++closeCountdown;
        if (closeCountdown >= kCloseAfterTicks)
            CloseCard(window);
    } else if (animation != nullptr) {
        animation->Tick();
    }
    return 0;
}

INT_PTR CardState::OnMouseMove(LPARAM lParam)
{
    const POINT p = PicturePoint(view, lParam);
    const int x = p.x, y = p.y;
    // One cursor per move: the personalise area's, the send row's, or the
    // link cursor everywhere else.
    HCURSOR cursor = linkCursor;
    if (Contains(PersonaliseArea, x, y))
        cursor = personaliseCursor;
    else if (links.FindHover(x, y) == 2)
        cursor = sendCursor;
    SetCursor(cursor);
    return 0;
}

INT_PTR CardState::OnLeftButtonDown(LPARAM lParam)
{
    KillTimer(window, kCloseTimer);
    SetTimer(window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
    const POINT p = PicturePoint(view, lParam);
    const int x = p.x, y = p.y;
    if (Contains(PersonaliseArea, x, y)) {
        PersonaliseCopy(window, this);
        return 0;
    }
    int row = links.Find(x, y);
    if (row < 0)
        return 0;
    if (links.UrlTemplate(row)[0] == '\0') {
        CloseCard(window);
        return 0;
    }
    char url[kCardUrlSize];
    links.FormatUrl(row, sceneName, sceneTag, url, sizeof url);
    HINSTANCE result = ShellExecuteA(GetDesktopWindow(), "open", url, nullptr, nullptr, SW_SHOW);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        char text[kCardUrlSize + 64];
        snprintf(text, sizeof text, "Couldn't open your browser at %s", url);
        MessageBoxA(window, text, "Browser Error", MB_OK);
    }
    return 0;
}

INT_PTR CardState::OnKeyDown(WPARAM key)
{
    if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0)
        return 0;
    if (MatchKeySequence(key & 0xFF) == kPersonaliseSequence)
        PersonaliseCopy(window, this);
    return 0;
}

void CardState::PauseCountdown()
{
    KillTimer(window, kCloseTimer);
}

void CardState::ResumeCountdown()
{
    SetTimer(window, kCloseTimer, kCloseTimerMilliseconds, nullptr);
}

void CardState::Close()
{
    CloseCard(window);
}

void CardState::Release()
{
    delete animation;
    animation = nullptr;
    if (faceImage != nullptr)
        DeleteObject(faceImage);
    faceImage = nullptr;
    if (animationResource != nullptr)
        FreeResource(animationResource);
    animationResource = nullptr;
    // The cursors are the module's shared ones and need no destroying.
    linkCursor = nullptr;
    sendCursor = nullptr;
    personaliseCursor = nullptr;
}

int ShowGreetingCard(HINSTANCE instance, HWND ownerWindow, const char* sceneName, const char* sceneTag,
                     CCardHost* host, const StagePlace* place)
{
    // A second card leaves the open one and its owner untouched.
    if (g_openCard != nullptr)
        return 0;
    CCardView view(place != nullptr ? *place : CurrentStagePlace());
    CardState card(instance, ownerWindow, sceneName, sceneTag);
    card.view = &view;
    if (host != nullptr)
        host->PauseShow();
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(kCardDialog), ownerWindow, CardDialogProc,
                                     reinterpret_cast<LPARAM>(&card));
    if (result == -1) {
        // No card could be made: end as a closed card would, rather than
        // leave the stopped program running unseen.
        PostMessageA(ownerWindow, WM_CLOSE, 0, 0);
        return 0;
    }
    return static_cast<int>(result);
}

INT_PTR CALLBACK CardDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CardState* card = reinterpret_cast<CardState*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return card->OnInitDialog(window);
    }
    CardState* card = CardState::Of(window);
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
    CardState* card = CardState::Of(window);
    KillTimer(window, kCloseTimer);
    KillTimer(window, kAnimationTimer);
    if (card == nullptr) {
        EndDialog(window, 1);
        return;
    }
    card->Release();
    if (g_openCard == window)
        g_openCard = nullptr;
    card->window = nullptr;
    // The dialog must not reach the object once ShowGreetingCard returns.
    SetWindowLongPtrA(window, DWLP_USER, 0);
    EndDialog(window, 1);
    PostMessageA(card->ownerWindow, WM_CLOSE, 0, 0);
}
