/*
 * Opens greeting cards with ShowGreetingCard over a hidden owner window and checks them from
 * inside the card's modal loop. RunCard resets the shared globals and starts a thread timer. Its
 * callback, RunScript, runs the test's script once on the open card, closes the card if the script
 * left it open, and records whether the closed card let go of its resources. After
 * ShowGreetingCard returns, RunCard pumps the messages posted to the owner. Card modules are built
 * once from in-memory resources, one with animation and area code and one without. The link tests
 * swap the registry's http open command for a probe program that records URLs, and restore it
 * afterwards.
 */
#include "card/greeting_card.h"
#include "engine/stage_place.h"
#include "graphics/frame_bitmaps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>

#include "card/card_animation.h"
#include "card/area_code_resource.h"
#include "card_fixture.h"
#include "graphics/palette.h"
#include "site_config.h"

using namespace card_fixture;

namespace {

// The card picture's size in pixels; at scale 1 the card's client area has this size.
const int kCardWidth = 493;
const int kMessageDialog = 109; // the personalise command's first question
const int kCardHeight = 359;
const char* const kFigType = "FIG";

// Resources of a card module: the card dialog, the picture, a two-image
// animation, the three cursors and the program's area code; the last two can
// be left out.
std::vector<ModuleResource> CardResources(bool withAnimation, bool withAreaCode)
{
    std::vector<ModuleResource> list;
    // Both dialog templates are copied from the test program's own resources.
    list.push_back({RT_DIALOG, kCardDialog, ProgramResource(RT_DIALOG, kCardDialog)});
    list.push_back({RT_DIALOG, kMessageDialog, ProgramResource(RT_DIALOG, kMessageDialog)});
    // The picture is one yellow image filling the card, so any pixel of the face reads yellow.
    list.push_back({kFigType, kGreetingCardPicture, MakeFig(-1, kCardWidth, kCardHeight,
                                                    {Solid(0, 0, kCardWidth, kCardHeight, kYellow, 0)})});
    if (withAnimation) {
        // A 468 x 60 animation: a full blue image for 1000 ms, then a small green square for 50
        // ms.
        list.push_back({kFigType, kCardAnimationFig,
                        MakeFig(-1, 468, 60, {Solid(0, 0, 468, 60, kBlue, 100), Solid(10, 10, 20, 20, kGreen, 5)})});
    }
    if (withAreaCode)
        list.push_back({"CONFIG", kAreaCodeResource, ProgramResource("CONFIG", kAreaCodeResource)});
    const struct {
        int group, image, hotX, hotY, size;
    } cursors[] = {{kLinkCursor, 901, 13, 9, 8}, {kSendCursor, 902, 15, 18, 12}, {kPersonaliseCursor, 903, 17, 15, 16}};
    for (const auto& c : cursors) {
        std::vector<uint8_t> data = MakeCursorData(c.hotX, c.hotY, c.size);
        list.push_back({RT_GROUP_CURSOR, c.group, MakeCursorGroup(c.image, data.size())});
        list.push_back({RT_CURSOR, c.image, data});
    }
    return list;
}

struct Modules {
    HMODULE full = nullptr;       // picture, animation, cursors, area code
    HMODULE bare = nullptr;       // no animation, no area code
    std::string fullPath, barePath;
};

void DropCardModules();

Modules& CardModules()
{
    // Built on first use and kept for the whole run; atexit drops both module files when the tests
    // end.
    static Modules modules;
    if (modules.full == nullptr) {
        modules.full = MakeCardModule(CardResources(true, true), &modules.fullPath);
        modules.bare = MakeCardModule(CardResources(false, false), &modules.barePath);
        atexit(DropCardModules);
    }
    return modules;
}

void DropCardModules()
{
    // Runs at exit after the modules exist, so CardModules returns them without building them
    // again.
    Modules& modules = CardModules();
    DropCardModule(modules.full, modules.fullPath);
    DropCardModule(modules.bare, modules.barePath);
}

// The window that opens the card: counts the WM_CLOSE messages it gets.
int g_ownerCloses;
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CLOSE is counted and swallowed, so DefWindowProc never destroys the owner and one static
    // owner serves every test.
    if (message == WM_CLOSE) {
        ++g_ownerCloses;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeOwner()
{
    // The class and the window are made once per process and reused.
    static HWND owner;
    if (owner == nullptr) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "CardTestOwner";
        RegisterClassA(&wc);
        // A popup without WS_VISIBLE, never shown; it only serves as the card's owner.
        owner = CreateWindowExA(0, "CardTestOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    return owner;
}

// The show the card opens over: counts how often it was asked to pause.
class CPauseCounter : public CCardHost {
public:
    // Counts each request; RunCard sets it back to 0 before every card.
    void PauseShow() override { ++pauses; }
    int pauses = 0;
};
CPauseCounter g_show;

// What a test does while its card is open; it runs inside the card's modal
// loop. A card the script leaves open is closed after it, as a failure.
void (*g_script)(HWND card);
bool g_scriptLeftCardOpen;
bool g_cardReleased; // the closed card held no picture, animation or cursor any more
void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // A thread timer repeats, so it is killed at once and the script runs a single time.
    KillTimer(nullptr, id);
    // The timer fires from ShowGreetingCard's message loop, so normally the card is open here; if
    // it is not, nothing runs and the globals keep RunCard's reset values.
    HWND card = OpenCardWindow();
    if (card == nullptr)
        return;
    // The object lives until ShowGreetingCard returns, after this script.
    const CardState* state = CardState::Of(card);
    g_script(card);
    // Closing by the close box goes through a posted command.
    MSG msg;
    // Only the card's messages are pumped, and only while it is open, so a close command that the
    // script posted takes effect here.
    while (OpenCardWindow() != nullptr && PeekMessageA(&msg, card, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    if (OpenCardWindow() != nullptr) {
        g_scriptLeftCardOpen = true;
        CloseCard(OpenCardWindow());
    }
    // Read through the pointer saved before closing, because OpenCardWindow returns null by now.
    g_cardReleased = state->HoldsNothing();
}

// The card that is open now.
CardState* Card()
{
    // Null when no card is open.
    return CardState::Of(OpenCardWindow());
}

// Opens a card of the module over the owner, runs the script in it, and
// returns ShowGreetingCard's result with the messages left for the owner
// delivered.
int RunCard(HMODULE module, void (*script)(HWND card), const StagePlace* place = nullptr)
{
    HWND owner = MakeOwner();
    // The palette is set up before each card and freed after it, around the whole modal call.
    InitPalette(module, owner);
    g_ownerCloses = 0;
    g_scriptLeftCardOpen = false;
    g_cardReleased = false;
    g_script = script;
    g_show.pauses = 0;
    // With no window and id 0, the system chooses the timer id and passes it to RunScript.
    SetTimer(nullptr, 0, 10, RunScript);
    // "sled" and "downhill" come back in the card's URLs as type and fs.
    int result = ShowGreetingCard(module, owner, "sled", "downhill", &g_show, place);
    MSG msg;
    // Delivers the WM_CLOSE the card posted to the owner, so g_ownerCloses is final when RunCard
    // returns.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    FreePalette();
    return result;
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

bool CardStateIsEmpty()
{
    // True only when the last card released everything and no card window remains.
    return g_cardReleased && OpenCardWindow() == nullptr;
}

} // namespace

TEST(CardLinks, AreaCodeComesFromConfig1200OrIsX)
{
    // A config holding "ab", a NUL and "cd", to show that reading stops at the first NUL.
    std::string withNul = "ab";
    withNul.push_back('\0');
    withNul += "cd";
    struct Case {
        const char* name;
        std::string config; // empty: no resource
        std::string code;
    } cases[] = {
        {"three bytes without NUL", "ym1", "ym1"},
        {"stops at a NUL", withNul, "ab"},
        {"at most 255 characters", std::string(300, 'q'), std::string(255, 'q')},
    };
    for (const Case& c : cases) {
        std::vector<ModuleResource> resources;
        // Each case gets a module of its own whose CONFIG resource holds just the case's bytes,
        // with no NUL added.
        resources.push_back({"CONFIG", kAreaCodeResource, std::vector<uint8_t>(c.config.begin(), c.config.end())});
        std::string path;
        HMODULE module = MakeCardModule(resources, &path);
        ASSERT_NE(module, nullptr) << c.name;
        char code[kCardUrlSize];
        LoadAreaCode(module, code, sizeof code);
        EXPECT_EQ(std::string(code), c.code) << c.name;
        DropCardModule(module, path);
    }
    std::string path;
    // An empty module has no such resource and must fall back to "x".
    HMODULE none = MakeCardModule({}, &path);
    ASSERT_NE(none, nullptr);
    char missing[kCardUrlSize];
    LoadAreaCode(none, missing, sizeof missing);
    EXPECT_STREQ(missing, "x") << "without CONFIG 1200";
    DropCardModule(none, path);

    char code[kCardUrlSize];
    // Reads the test program's own CONFIG resource.
    LoadAreaCode(GetModuleHandleA(nullptr), code, sizeof code);
    EXPECT_STREQ(code, "ym1") << "the program's own resources";
}

TEST(GreetingCard, OpensCentredAtThePictureSizeWithTheAnimationInTheBottomStrip)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    // The script is a lambda without captures, turned into a function pointer, so it passes its
    // results out through statics.
    static RECT window, client, frame;
    static int playState;
    static COLORREF face, strip;
    static int pausesWhileOpen;
    int result = RunCard(modules.full, [](HWND card) {
        GetWindowRect(card, &window);
        GetClientRect(card, &client);
        ASSERT_NE(Card()->Animation(), nullptr);
        frame = Card()->Animation()->FrameRect();
        playState = Card()->Animation()->PlayState();
        UpdateWindow(card);
        HDC dc = GetDC(card);
        face = GetPixel(dc, 5, 5);
        strip = GetPixel(dc, 300, 330);
        ReleaseDC(card, dc);
        pausesWhileOpen = g_show.pauses;
        SendMessageA(card, WM_COMMAND, IDCANCEL, 0);
    });
    // ShowGreetingCard returns 1 for a card that was shown and then closed; a refused card returns
    // 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(client.right, kCardWidth);
    EXPECT_EQ(client.bottom, kCardHeight);
    int outerWidth = window.right - window.left, outerHeight = window.bottom - window.top;
    // Centred: on each axis the outer window's offset is half of the space the screen leaves free.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2);
    // The 468 x 60 strip placed at (12, 283): 12 + 468 = 480 and 283 + 60 = 343, which is 16
    // pixels above the card's 359-pixel bottom.
    RECT expected = {12, 283, 480, 343};
    EXPECT_TRUE(EqualRect(&frame, &expected)) << frame.left << "," << frame.top << "," << frame.right << ","
                                              << frame.bottom;
    EXPECT_EQ(playState, kPlayStatePlaying);
    EXPECT_EQ(face, FixtureColour(kYellow)) << "the card picture";
    EXPECT_EQ(strip, FixtureColour(kBlue)) << "the animation";
    EXPECT_EQ(pausesWhileOpen, 1) << "the show was asked once to pause";
    EXPECT_TRUE(CardStateIsEmpty());
}

TEST(GreetingCard, EveryWayOfClosingPostsWmCloseToTheOwner)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    struct Case {
        const char* name;
        void (*script)(HWND card);
    } cases[] = {
        {"Enter", [](HWND card) { SendMessageA(card, WM_COMMAND, IDOK, 0); }},
        {"Escape", [](HWND card) { SendMessageA(card, WM_COMMAND, IDCANCEL, 0); }},
        {"close box", [](HWND card) { SendMessageA(card, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"120 ticks", [](HWND card) {
             // Sending kCloseAfterTicks close-timer ticks directly closes the card without waiting
             // in real time.
             for (int i = 0; i < kCloseAfterTicks; ++i)
                 SendMessageA(card, WM_TIMER, kCloseTimer, 0);
         }},
    };
    for (const Case& c : cases) {
        int result = RunCard(modules.full, c.script);
        EXPECT_FALSE(g_scriptLeftCardOpen) << c.name;
        EXPECT_EQ(result, 1) << c.name;
        // Each way reaches the owner as exactly one WM_CLOSE, delivered by RunCard's final pump.
        EXPECT_EQ(g_ownerCloses, 1) << c.name;
        EXPECT_TRUE(CardStateIsEmpty()) << c.name;
    }
}

TEST(GreetingCard, ClicksRestartTheCloseTimerButDoNotResetTheCount)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    static int countAfterClick;
    static bool openBeforeLastTick;
    RunCard(modules.full, [](HWND card) {
        for (int i = 0; i < kCloseAfterTicks - 2; ++i)
            SendMessageA(card, WM_TIMER, kCloseTimer, 0);
        // A click outside every area only restarts the timer.
        SendMessageA(card, WM_LBUTTONDOWN, 0, At(kCardWidth + 5, 10));
        // The countdown counts up; after kCloseAfterTicks - 2 ticks it still reads that many, so
        // the click restarted only the timer.
        countAfterClick = Card()->CloseCountdown();
        SendMessageA(card, WM_TIMER, kCloseTimer, 0);
        openBeforeLastTick = OpenCardWindow() != nullptr;
        // This tick brings the count to kCloseAfterTicks and closes the card.
        SendMessageA(card, WM_TIMER, kCloseTimer, 0);
    });
    EXPECT_FALSE(g_scriptLeftCardOpen) << "the 120th tick closes the card";
    EXPECT_EQ(countAfterClick, kCloseAfterTicks - 2);
    EXPECT_TRUE(openBeforeLastTick);
    EXPECT_EQ(g_ownerCloses, 1);
}

TEST(GreetingCard, TicksDuringTheCommandsDialogsCountNothingAndTheCountStartsAgainAfterThem)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    static bool openAfterPausedTicks, openBeforeLastTick;
    static int countAfterResume;
    RunCard(modules.full, [](HWND card) {
        for (int i = 0; i < kCloseAfterTicks - 1; ++i)
            SendMessageA(card, WM_TIMER, kCloseTimer, 0);
        // A dialog of the personalise command stays open past the card's time.
        Card()->PauseCountdown();
        // While the countdown is paused, even twice the closing number of ticks leaves the card
        // open.
        for (int i = 0; i < 2 * kCloseAfterTicks; ++i)
            SendMessageA(card, WM_TIMER, kCloseTimer, 0);
        openAfterPausedTicks = OpenCardWindow() != nullptr;
        // Resuming sets the count back to 0 instead of keeping the kCloseAfterTicks - 1 counted
        // before the pause.
        Card()->ResumeCountdown();
        countAfterResume = Card()->CloseCountdown();
        for (int i = 0; i < kCloseAfterTicks - 1; ++i)
            SendMessageA(card, WM_TIMER, kCloseTimer, 0);
        openBeforeLastTick = OpenCardWindow() != nullptr;
        SendMessageA(card, WM_TIMER, kCloseTimer, 0);
    });
    EXPECT_TRUE(openAfterPausedTicks) << "the card closed under the command's dialog";
    EXPECT_EQ(countAfterResume, 0);
    EXPECT_TRUE(openBeforeLastTick) << "the card closed before its full time after the dialog";
    EXPECT_FALSE(g_scriptLeftCardOpen) << "the full time after the dialog closes the card";
    EXPECT_EQ(g_ownerCloses, 1);
}

TEST(GreetingCard, AtScaleTwoThePictureTheAnimationAndTheCursorsAreTwiceAsLargeAndTheAreasStay)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    static RECT client, window;
    static COLORREF face[4], strip;
    static HCURSOR shown[2], send, personalise;
    static int sendWidth;
    // The test display's work area at scale 2 (a card twice as large still
    // fits it, while a stage twice as large would not).
    const RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A StagePlace with scale 2; the card is centred on this work area.
    const StagePlace place = {work, 2, {0, 0}, {work.right / 2, work.bottom / 2}};
    RunCard(
        modules.full,
        [](HWND card) {
            GetClientRect(card, &client);
            GetWindowRect(card, &window);
            UpdateWindow(card);
            HDC dc = GetDC(card);
            // The picture's pixel (5, 5) is a 2 x 2 block.
            face[0] = GetPixel(dc, 10, 10);
            face[1] = GetPixel(dc, 11, 10);
            face[2] = GetPixel(dc, 10, 11);
            face[3] = GetPixel(dc, 11, 11);
            // Twice (300, 330), inside the doubled strip.
            strip = GetPixel(dc, 600, 660);
            ReleaseDC(card, dc);
            send = Card()->SendCursor();
            personalise = Card()->PersonaliseCursor();
            // The send row and the personalise area at twice their picture places.
            SendMessageA(card, WM_MOUSEMOVE, 0, At(800, 60));
            shown[0] = GetCursor();
            SendMessageA(card, WM_MOUSEMOVE, 0, At(600, 60));
            shown[1] = GetCursor();
            ICONINFO info = {};
            // GetIconInfo hands back bitmaps that the caller must delete; a monochrome cursor has
            // no colour bitmap.
            sendWidth = GetIconInfo(send, &info) ? GetBitmapWidth(info.hbmMask) : 0;
            DeleteObject(info.hbmMask);
            if (info.hbmColor != nullptr)
                DeleteObject(info.hbmColor);
            SendMessageA(card, WM_COMMAND, IDOK, 0);
        },
        &place);
    EXPECT_EQ(client.right, 2 * kCardWidth);
    EXPECT_EQ(client.bottom, 2 * kCardHeight);
    // Centred on the work area of the show's monitor.
    EXPECT_LE(abs((window.left + window.right) / 2 - (work.left + work.right) / 2), 1);
    for (COLORREF pixel : face)
        EXPECT_EQ(pixel, FixtureColour(kYellow)) << "the card picture";
    EXPECT_EQ(strip, FixtureColour(kBlue)) << "the animation at twice its place";
    EXPECT_EQ(shown[0], send);
    EXPECT_EQ(shown[1], personalise);
    EXPECT_EQ(sendWidth, 64) << "the cursor is twice as large";
    EXPECT_TRUE(CardStateIsEmpty()) << "the enlarged cursors went with the card";
}

TEST(GreetingCard, TheCursorFollowsTheAreas)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    static HCURSOR shown[5], link, send, personalise;
    RunCard(modules.full, [](HWND card) {
        link = Card()->LinkCursor();
        send = Card()->SendCursor();
        personalise = Card()->PersonaliseCursor();
        // In order: the send row, the personalise area, the maker's row, the privacy row and the
        // rest of the card.
        const POINT points[] = {{400, 30}, {300, 30}, {50, 250}, {400, 260}, {200, 150}};
        for (int i = 0; i < 5; ++i) {
            // Clearing the cursor first means GetCursor shows only what the move set.
            SetCursor(nullptr);
            SendMessageA(card, WM_MOUSEMOVE, 0, At(points[i].x, points[i].y));
            shown[i] = GetCursor();
        }
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    ASSERT_NE(link, nullptr);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(personalise, nullptr);
    EXPECT_NE(link, send);
    EXPECT_NE(link, personalise);
    EXPECT_EQ(shown[0], send) << "the send row";
    EXPECT_EQ(shown[1], personalise) << "the personalise area";
    EXPECT_EQ(shown[2], link) << "the maker's row";
    EXPECT_EQ(shown[3], link) << "the privacy row";
    EXPECT_EQ(shown[4], link) << "the card itself";
}

TEST(GreetingCard, ASecondCardIsRefusedAndLeavesTheOpenOneAlone)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    static int second;
    static HWND ownerAfter, windowAfter, cardWindow;
    RunCard(modules.full, [](HWND card) {
        cardWindow = card;
        // Asked while a card is open, with another module and owner; it must return 0 without
        // pausing the show or taking over the open card.
        second = ShowGreetingCard(GetModuleHandleA(nullptr), GetDesktopWindow(), "other", "other", &g_show);
        ownerAfter = Card()->OwnerWindow();
        windowAfter = Card()->Window();
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(g_show.pauses, 1) << "the refused card asked for no pause";
    EXPECT_EQ(ownerAfter, MakeOwner());
    EXPECT_EQ(windowAfter, cardWindow);
    EXPECT_EQ(g_ownerCloses, 1);
}

TEST(GreetingCard, WithoutAnimationOrAreaCodeTheCardStillWorks)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.bare, nullptr);
    static bool hasAnimation;
    static char rowOne[kCardUrlSize];
    static RECT client;
    int result = RunCard(modules.bare, [](HWND card) {
        hasAnimation = Card()->Animation() != nullptr;
        GetClientRect(card, &client);
        // Row 1's template carries the area code, here the fallback x.
        strcpy(rowOne, Card()->Links().UrlTemplate(1));
        SendMessageA(card, WM_TIMER, kAnimationTimer, 0); // a stray animation tick is harmless
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(hasAnimation);
    EXPECT_EQ(client.right, kCardWidth);
    EXPECT_EQ(std::string(rowOne), FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=x");
    EXPECT_EQ(g_ownerCloses, 1);
}

namespace {

// The shell's command for http URLs, replaced for one test and put back
// afterwards: the probe program recording each URL, or nothing at all.
class BrowserRegistration {
public:
    BrowserRegistration()
    {
        // Keeps the current default value of the http open command so the destructor can put it
        // back; if there was none, the key is removed instead.
        m_had = Read(m_saved, sizeof m_saved);
    }
    ~BrowserRegistration()
    {
        if (m_had)
            Write(m_saved);
        else
            Remove();
    }
    void RecordInto(const std::string& file)
    {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string probe(self);
        probe = probe.substr(0, probe.find_last_of('\\') + 1) + "festling_probe.exe";
        // Runs the probe found beside the test program with record-url, the file, and %1, which
        // the shell replaces with the URL.
        Write(("\"" + probe + "\" record-url \"" + file + "\" \"%1\"").c_str());
    }
    void Remove()
    {
        // Deletes the command key, leaving no http command at all.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, kKey);
    }

private:
    static constexpr const char* kKey = "http\\shell\\open\\command";
    bool Read(char* value, DWORD size)
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        // Reads the key's default value into value; size starts as the buffer's length in bytes.
        bool ok = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                  ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    void Write(const char* value)
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        // The stored length counts the terminating NUL, as REG_SZ expects.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(strlen(value) + 1));
        RegCloseKey(key);
    }
    char m_saved[1024];
    bool m_had;
};

std::string g_urlFile;
std::vector<std::string> g_recordedUrls;

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return lines;
    char line[1024];
    while (fgets(line, sizeof line, file)) {
        std::string text(line);
        // Trailing CR and LF are stripped so that lines compare equal to the expected URLs.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text);
    }
    fclose(file);
    return lines;
}

// Waits (without a deadline that matters to the result) until the file holds
// count lines.
void WaitForLines(const std::string& path, size_t count)
{
    // At most 600 waits of 50 ms, 30 seconds in all; a file still short of lines then simply fails
    // the comparison.
    for (int i = 0; i < 600 && ReadLines(path).size() < count; ++i)
        Sleep(50);
}

} // namespace

TEST(GreetingCard, LinkClicksOpenTheirUrlsInTheBrowserAndTheCardStaysOpen)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    char directory[MAX_PATH], file[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    // GetTempFileName creates the file; it is deleted so that the recorded lines start from
    // nothing.
    GetTempFileNameA(directory, "url", 0, file);
    DeleteFileA(file);
    g_urlFile = file;
    // Replaced for this test only; the destructor restores the old command when the test ends.
    BrowserRegistration browser;
    browser.RecordInto(g_urlFile);

    static bool openAfterClicks;
    RunCard(modules.full, [](HWND card) {
        // The card face, the animation strip, the send row, the maker's row and the privacy row,
        // in the order of the expected URLs.
        const POINT points[] = {{200, 150}, {200, 300}, {400, 30}, {50, 250}, {400, 260}};
        size_t count = 0;
        for (const POINT& p : points) {
            SendMessageA(card, WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
            SendMessageA(card, WM_LBUTTONUP, 0, At(p.x, p.y));
            WaitForLines(g_urlFile, ++count); // one browser at a time keeps the order
        }
        g_recordedUrls = ReadLines(g_urlFile);
        openAfterClicks = OpenCardWindow() != nullptr;
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    DeleteFileA(g_urlFile.c_str());
    EXPECT_TRUE(openAfterClicks);
    // "sled" fills type in each product URL and "downhill" fills fs in the send URL; a click on
    // the strip carries the area code ym1, a click on the face area 1.
    std::vector<std::string> expected = {
        FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=1",
        FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=ym1",
        FESTLING_PRODUCT_SITE "/index.asp?type=sled&fs=downhill&area=send",
        FESTLING_MAKER_SITE,
        FESTLING_MAKER_SITE "/documents/privacy/festling",
    };
    EXPECT_EQ(g_recordedUrls, expected);
}

TEST(GreetingCard, WithoutABrowserAnErrorBoxNamesTheUrl)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    BrowserRegistration browser;
    // With no http command, no browser can be started.
    browser.Remove();

    static std::string boxText;
    static bool openAfterBox;
    RunCard(modules.full, [](HWND card) {
        // The box is modal inside the click; another thread reads and answers it.
        std::thread answer([] {
            for (int i = 0; i < 600; ++i) {
                // Polls every 50 ms for up to 30 seconds.
                HWND box = FindWindowA(nullptr, "Browser Error");
                if (box != nullptr) {
                    char text[512] = "";
                    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                    boxText = text;
                    // Posted rather than sent, because the box runs its own modal loop on the
                    // card's thread.
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                    return;
                }
                Sleep(50);
            }
        });
        // The click on the send row blocks inside the error box until the other thread answers it.
        SendMessageA(card, WM_LBUTTONDOWN, MK_LBUTTON, At(400, 30));
        answer.join();
        openAfterBox = OpenCardWindow() != nullptr;
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(boxText, "Couldn't open your browser at " FESTLING_PRODUCT_SITE "/index.asp?type=sled&fs=downhill&area=send");
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(g_ownerCloses, 1) << "only the closing command ended the card";
}

namespace {

// Answers the personalise command's message dialog with Cancel whenever it
// shows, and notes that it did.
class MessageDialogWatch {
public:
    // Members start in declaration order, so both flags are set before the thread that reads them
    // starts.
    MessageDialogWatch() : m_seen(false), m_stop(false), m_thread([this] { Run(); }) {}
    ~MessageDialogWatch()
    {
        // Ends the polling loop; join waits out its last sleep of up to 20 ms.
        m_stop = true;
        m_thread.join();
    }
    bool Seen() const { return m_seen; }
    void Reset() { m_seen = false; }

private:
    void Run()
    {
        while (!m_stop) {
            // "#32770" is the system dialog class; the title picks out the message dialog.
            HWND dialog = FindWindowA("#32770", "Enter your message");
            if (dialog != nullptr) {
                m_seen = true;
                // Cancel is posted so the modal dialog ends in its own loop; m_seen stays set
                // until Reset.
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            Sleep(20);
        }
    }
    std::atomic<bool> m_seen;
    std::atomic<bool> m_stop;
    std::thread m_thread;
};

// The card reads Ctrl as the thread saw it with the key being handled, so
// holding it is a change to the thread's key state, no input injected.
void HoldControl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // 0x80, the high bit, marks a key as down in the key-state array.
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

} // namespace

TEST(GreetingCard, CtrlMAndThePersonaliseAreaRunThePersonaliseCommand)
{
    Modules& modules = CardModules();
    ASSERT_NE(modules.full, nullptr);
    // The message dialog is modal inside the key or click, so whether it
    // showed is settled when the message returns.
    struct Case {
        const char* name;
        bool control;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool personalises;
    };
    // Static so that the capture-free script can read the cases.
    static const Case cases[] = {
        {"Ctrl+M", true, WM_KEYDOWN, 'M', 0, true},
        {"Ctrl+M again", true, WM_KEYDOWN, 'M', 0, true},
        {"M alone", false, WM_KEYDOWN, 'M', 0, false},
        {"Ctrl+N", true, WM_KEYDOWN, 'N', 0, false},
        {"a click on the personalise area", false, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30), true},
        {"a click on its right edge", false, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(346, 30), false},
    };
    // One result per case, filled in inside the card.
    static bool shown[sizeof cases / sizeof cases[0]];
    static bool openAfterwards;
    BrowserRegistration browser;
    browser.RecordInto("NUL"); // the edge click falls to row 0's link
    RunCard(modules.full, [](HWND card) {
        MessageDialogWatch watch;
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            const Case& c = cases[i];
            // Cleared so that each case sees only its own dialog.
            watch.Reset();
            // Ctrl is held only for this one message and released before the next case.
            HoldControl(c.control);
            SendMessageA(card, c.message, c.wParam, c.lParam);
            HoldControl(false);
            shown[i] = watch.Seen();
        }
        openAfterwards = OpenCardWindow() != nullptr;
        SendMessageA(card, WM_COMMAND, IDOK, 0);
    });
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(shown[i], cases[i].personalises) << cases[i].name;
    EXPECT_TRUE(openAfterwards) << "cancelling the message leaves the card open";
}
