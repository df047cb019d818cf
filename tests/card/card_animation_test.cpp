/*
 * Drives CCardAnimation through a Player that sets a fake clock to 5000 ms, opens a figure file
 * built by MakeFig from Solid images, and moves the clock before each Tick. After a successful
 * Open, Play shows image 1 at once and sets DueTime. Each Tick at or past DueTime shows the next
 * image, composed onto a canvas that the tests read back pixel by pixel. The cases cover timing,
 * the image cache, loop counts, key colours, disposal codes, drawing at a placement, bad or cut
 * files, and the animation stored in the test program's resources.
 */
#include "card/card_animation.h"

#include <gtest/gtest.h>

#include "card_fixture.h"

using namespace card_fixture;

namespace {

// The time FakeClock reports; each Player sets it and TickAt moves it, so the animation sees only
// times the test chose.
DWORD g_now;
DWORD FakeClock()
{
    return g_now;
}

// Its size matches the 8 x 4 canvas the tests build, so FrameRect is an image's canvas rectangle
// moved by (10, 20).
const RECT kPlacement = {10, 20, 18, 24}; // an 8 x 4 canvas shown at (10, 20)

// A player on the fixture bytes, playing from the fake clock at 5000.
struct Player {
    // The bytes are kept for the Player's lifetime, since Open is given only a pointer and a size
    // into them; the clock is set before Open.
    explicit Player(std::vector<uint8_t> fig) : bytes(std::move(fig))
    {
        g_now = 5000;
        animation.SetClock(FakeClock);
        opened = animation.Open(nullptr, bytes.data(), bytes.size(), &kPlacement);
    }
    // Moves the clock on and ticks once.
    void TickAt(DWORD now)
    {
        g_now = now;
        animation.Tick();
    }
    // Reads one pixel of the animation's composed canvas.
    COLORREF Canvas(int x, int y) const { return PixelOf(animation.Canvas(), x, y); }

    std::vector<uint8_t> bytes;
    CCardAnimation animation;
    // False when the bytes cannot be read; the tests on bad files still play and tick such a
    // Player.
    bool opened;
};

} // namespace

TEST(CardAnimation, ImagesFollowTheFileOrderAndDelaysAndRepeatForEver)
{
    // Delays count hundredths of a second: image 1's 100 lasts 1000 ms, image 2's 20 lasts 200 ms,
    // and image 3's 0 lasts none.
    Player p(MakeFig(-1, 8, 4,
                     {Solid(0, 0, 8, 4, kRed, 100), Solid(2, 1, 2, 2, kGreen, 20), Solid(5, 0, 1, 1, kBlue, 0)}));
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.animation.Width(), 8);
    EXPECT_EQ(p.animation.Height(), 4);
    EXPECT_EQ(p.animation.FrameNumber(), 0);
    EXPECT_EQ(p.animation.FrameBitmap(), nullptr) << "nothing is shown before play";

    p.animation.Play();
    EXPECT_EQ(p.animation.FrameNumber(), 1) << "play shows image 1 at once";
    // 5000 plus 100 × 10 ms gives 6000.
    EXPECT_EQ(p.animation.DueTime(), 6000u);
    p.animation.Play();
    EXPECT_EQ(p.animation.FrameNumber(), 1) << "play again while playing changes nothing";
    EXPECT_EQ(p.animation.DueTime(), 6000u);

    struct Step {
        DWORD now;
        int frame;
        DWORD due;
    } steps[] = {
        {5999, 1, 6000}, // not yet due
        {6000, 2, 6200}, // 1 second for image 1, then 200 ms for image 2
        {6150, 2, 6200},
        {6250, 3, 6250}, // delay 0: due at once...
        {6300, 1, 7300}, // ...and replaced at the next tick, by image 1 again
        {7300, 2, 7500},
    };
    for (const Step& s : steps) {
        p.TickAt(s.now);
        EXPECT_EQ(p.animation.FrameNumber(), s.frame) << "at " << s.now;
        EXPECT_EQ(p.animation.DueTime(), s.due) << "at " << s.now;
    }
    // Image 2 covers canvas (2, 1) to (4, 3), which the placement's (10, 20) moves to (12, 21) to
    // (14, 23).
    RECT expected = {12, 21, 14, 23};
    EXPECT_TRUE(EqualRect(&p.animation.FrameRect(), &expected)) << "image 2's place in the window";
    EXPECT_EQ(p.Canvas(2, 1), FixtureColour(kGreen));
    EXPECT_EQ(p.Canvas(3, 2), FixtureColour(kGreen));
    // Pixels outside image 2 keep image 1's red, because each image is drawn over the canvas
    // instead of replacing it.
    EXPECT_EQ(p.Canvas(1, 1), FixtureColour(kRed)) << "image 2 is drawn over image 1";
    EXPECT_EQ(p.Canvas(4, 1), FixtureColour(kRed));
}

TEST(CardAnimation, EachImageIsDecodedOnceWhileItStaysInTheCache)
{
    // Loop count 0 and two images of 100 ms each: image 2 shows at 5100 and image 1 comes back at
    // 5200.
    Player p(MakeFig(0, 8, 4, {Solid(0, 0, 8, 4, kRed, 10), Solid(0, 0, 2, 2, kGreen, 10)}));
    ASSERT_TRUE(p.opened);
    p.animation.Play();
    HBITMAP first = p.animation.FrameBitmap();
    ASSERT_NE(first, nullptr);
    p.TickAt(5100);
    HBITMAP second = p.animation.FrameBitmap();
    p.TickAt(5200);
    EXPECT_EQ(p.animation.FrameNumber(), 1);
    // The same HBITMAP handle shows that the decoded image was reused, not built again.
    EXPECT_EQ(p.animation.FrameBitmap(), first) << "image 1 came from the cache";
    p.TickAt(5300);
    EXPECT_EQ(p.animation.FrameBitmap(), second);
    // A frameNumber of 0 marks an entry never filled; two images use only entries 0 and 1.
    EXPECT_EQ(p.animation.CacheEntry(2).frameNumber, 0) << "no third entry was used";
    // Image 2 covers only (0, 0) to (2, 2), so (7, 3) still shows image 1.
    EXPECT_EQ(p.Canvas(7, 3), FixtureColour(kRed));
    EXPECT_EQ(p.Canvas(0, 0), FixtureColour(kGreen));
}

TEST(CardAnimation, BeyondTwentyImagesTheCacheEntriesAreReusedInTurn)
{
    // 23 images, image i a single pixel of its own colour at (i % 8, i / 8).
    std::vector<figpack::FigImage> images;
    for (int i = 0; i < 23; ++i)
        images.push_back(Solid(i % 8, i / 8, 1, 1, static_cast<uint8_t>(10 + i), 1));
    Player p(MakeFig(-1, 8, 4, images));
    ASSERT_TRUE(p.opened);
    p.animation.Play();
    DWORD now = 5000;
    // Twenty-two ticks move from image 1 to image 23.
    for (int frame = 2; frame <= 23; ++frame)
        p.TickAt(now += 10);
    EXPECT_EQ(p.animation.FrameNumber(), 23);
    // The entries fill in order with images 1 to 20; images 21 to 23 then overwrite entries 0 to 2
    // in turn, the oldest first.
    int expectedFrames[kCardAnimationCacheSize];
    for (int i = 0; i < kCardAnimationCacheSize; ++i)
        expectedFrames[i] = i + 1;
    expectedFrames[0] = 21;
    expectedFrames[1] = 22;
    expectedFrames[2] = 23;
    for (int i = 0; i < kCardAnimationCacheSize; ++i)
        EXPECT_EQ(p.animation.CacheEntry(i).frameNumber, expectedFrames[i]) << "entry " << i;

    // The next pass reads the file from its start again, reusing entry 3 on.
    for (int frame = 1; frame <= 5; ++frame) {
        // Image 1 is no longer cached, so each image of the new pass is decoded into the next
        // entry in turn: image 1 into entry 3, image 5 into entry 7.
        p.TickAt(now += 10);
        EXPECT_EQ(p.animation.FrameNumber(), frame);
        EXPECT_EQ(p.animation.CacheEntry(2 + frame).frameNumber, frame);
        int index = frame - 1;
        // Image f is a pixel at ((f - 1) % 8, (f - 1) / 8) in colour 10 + f - 1; image 5, for
        // example, is at (4, 0) in colour 14.
        EXPECT_EQ(p.Canvas(index % 8, index / 8), FixtureColour(10 + index)) << "image " << frame;
    }
}

TEST(CardAnimation, LoopCountTwoPlaysThreeTimesThenHoldsTheLastImage)
{
    // Loop count 2; image 1 lasts 100 ms and image 2 lasts 300 ms.
    Player p(MakeFig(2, 8, 4, {Solid(0, 0, 8, 4, kRed, 10), Solid(0, 0, 8, 4, kGreen, 30)}));
    ASSERT_TRUE(p.opened);
    p.animation.Play();
    std::vector<int> shown = {p.animation.FrameNumber()};
    DWORD now = 5000;
    for (int i = 0; i < 8; ++i) {
        // Ticking exactly at each due time moves on one image per step.
        now = p.animation.DueTime();
        p.TickAt(now);
        shown.push_back(p.animation.FrameNumber());
    }
    // The first pass plus two repeats; after that, image 2 stays and the ticks no longer move on.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2, 1, 2, 2, 2, 2}));
    EXPECT_EQ(p.animation.DueTime(), now + 300) << "the held image keeps its own delay";
    EXPECT_EQ(p.Canvas(0, 0), FixtureColour(kGreen));
}

TEST(CardAnimation, KeyColourPixelsShowTheCanvasBeneath)
{
    // Image 2: a 4 x 2 image, left half magenta (its key), right half green.
    figpack::FigImage keyed = Solid(2, 1, 4, 2, kGreen, 10, kMagenta);
    // Row-major 4 x 2 pixels: columns 0 and 1 are magenta and 2 and 3 green in both rows, so
    // canvas (2, 1) and (3, 2) lie in the left half.
    keyed.pixels = {kMagenta, kMagenta, kGreen, kGreen, kMagenta, kMagenta, kGreen, kGreen};
    // A copy with the key removed, so its magenta pixels are drawn as an ordinary colour.
    figpack::FigImage unkeyed = keyed;
    unkeyed.keyIndex = -1;
    struct Case {
        const char* name;
        figpack::FigImage image;
        COLORREF left;
    } cases[] = {
        {"keyed", keyed, FixtureColour(kRed)},
        {"no key", unkeyed, FixtureColour(kMagenta)},
    };
    for (const Case& c : cases) {
        Player p(MakeFig(-1, 8, 4, {Solid(0, 0, 8, 4, kRed, 10), c.image}));
        ASSERT_TRUE(p.opened);
        p.animation.Play();
        // Image 2 is due at 5100, after image 1's 100 ms.
        p.TickAt(5100);
        EXPECT_EQ(p.Canvas(2, 1), c.left) << c.name;
        EXPECT_EQ(p.Canvas(3, 2), c.left) << c.name;
        EXPECT_EQ(p.Canvas(4, 1), FixtureColour(kGreen)) << c.name;
        EXPECT_EQ(p.Canvas(1, 1), FixtureColour(kRed)) << c.name;
    }
}

TEST(CardAnimation, DisposalCodesActOnThePreviousImageBeforeTheNextIsDrawn)
{
    // Image 1 red background; image 2 green at (1, 1) 2 x 2 with the code under
    // test; image 3 a blue pixel elsewhere, with white as its key or no key.
    struct Case {
        const char* name;
        int disposal;
        int thirdKey;
        COLORREF underImageTwo; // at (1, 1) once image 3 is shown
    } cases[] = {
        {"code 1 leaves it", 1, kWhite, FixtureColour(kGreen)},
        {"code 0 leaves it", 0, kWhite, FixtureColour(kGreen)},
        {"code 2 fills with the next key colour", 2, kWhite, FixtureColour(kWhite)},
        {"code 2 without a next key leaves it", 2, -1, FixtureColour(kGreen)},
        {"code 3 restores what was beneath", 3, -1, FixtureColour(kRed)},
    };
    for (const Case& c : cases) {
        // Solid's seventh argument is the key and its eighth the disposal code; here only image 2
        // carries the code under test.
        Player p(MakeFig(-1, 8, 4,
                         {Solid(0, 0, 8, 4, kRed, 10), Solid(1, 1, 2, 2, kGreen, 10, -1, c.disposal),
                          Solid(6, 0, 1, 1, kBlue, 10, c.thirdKey)}));
        ASSERT_TRUE(p.opened);
        p.animation.Play();
        p.TickAt(5100);
        EXPECT_EQ(p.Canvas(1, 1), FixtureColour(kGreen)) << c.name;
        // Image 3 shows at 5200; (1, 1) and (2, 2) are image 2's corners, and (3, 1) lies just to
        // its right.
        p.TickAt(5200);
        EXPECT_EQ(p.Canvas(1, 1), c.underImageTwo) << c.name;
        EXPECT_EQ(p.Canvas(2, 2), c.underImageTwo) << c.name;
        EXPECT_EQ(p.Canvas(3, 1), FixtureColour(kRed)) << c.name << ": only the image's own area";
        EXPECT_EQ(p.Canvas(6, 0), FixtureColour(kBlue)) << c.name;
    }
}

TEST(CardAnimation, DrawCopiesTheCanvasToThePlacement)
{
    Player p(MakeFig(-1, 8, 4, {Solid(0, 0, 8, 4, kRed, 10)}));
    ASSERT_TRUE(p.opened);
    // A screen-compatible 40 x 40 bitmap in a memory DC, filled white, so any pixel left untouched
    // reads white.
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    p.animation.Draw(dc, &all);
    EXPECT_EQ(GetPixel(dc, 10, 20), FixtureColour(kWhite)) << "nothing is drawn before an image is shown";
    p.animation.Play();
    RECT moved = {20, 30, 28, 34};
    // Moving the placement after Play changes where Draw copies the canvas: (20, 30) to (28, 34),
    // with right and bottom excluded, so (27, 33) is the last red pixel and (28, 33) stays white.
    p.animation.SetPlacement(&moved);
    p.animation.Draw(dc, &all);
    EXPECT_EQ(GetPixel(dc, 20, 30), FixtureColour(kRed));
    EXPECT_EQ(GetPixel(dc, 27, 33), FixtureColour(kRed));
    EXPECT_EQ(GetPixel(dc, 28, 33), FixtureColour(kWhite));
    EXPECT_EQ(GetPixel(dc, 10, 20), FixtureColour(kWhite));

    // The bitmap is deselected before the DC and the bitmap are deleted, because GDI does not free
    // a bitmap still selected into a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST(CardAnimation, UnreadableFilesOpenNothingAndPlayNothing)
{
    std::vector<uint8_t> good = MakeFig(-1, 8, 4, {Solid(0, 0, 8, 4, kRed, 10)});
    std::vector<uint8_t> badMagic = good;
    // Each case spoils the good file in one way: its first byte, its length, its image list or its
    // canvas width bytes.
    badMagic[0] = 'X';
    std::vector<uint8_t> noCanvas = good;
    noCanvas[8] = noCanvas[9] = 0; // canvas width 0
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", badMagic},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"no images", MakeFig(-1, 8, 4, {})},
        {"no canvas", noCanvas},
    };
    for (Case& c : cases) {
        // Playing and ticking at 9000 after a failed Open must do nothing.
        Player p(c.bytes);
        EXPECT_FALSE(p.opened) << c.name;
        p.animation.Play();
        p.TickAt(9000);
        EXPECT_EQ(p.animation.FrameBitmap(), nullptr) << c.name;
        EXPECT_EQ(p.animation.FrameNumber(), 0) << c.name;
    }
}

TEST(CardAnimation, AnImageCutShortShowsNothingAndThePlayerGoesOn)
{
    std::vector<uint8_t> bytes =
        MakeFig(-1, 8, 4, {Solid(0, 0, 8, 4, kRed, 10), Solid(0, 0, 8, 4, kGreen, 10)});
    // Dropping the last five bytes cuts only the final image's pixel block; the header and image 1
    // are whole, so Open succeeds.
    bytes.resize(bytes.size() - 5); // image 2's pixel block runs past the end
    Player p(bytes);
    ASSERT_TRUE(p.opened);
    p.animation.Play();
    p.TickAt(5100);
    EXPECT_EQ(p.animation.FrameNumber(), 2);
    EXPECT_EQ(p.animation.FrameBitmap(), nullptr);
    // The due time is the tick's own time, so the next tick moves on at once.
    EXPECT_EQ(p.animation.DueTime(), 5100u) << "a missing image is not waited for";
    p.TickAt(5150);
    // By 5150 the player has wrapped to image 1, and its red is drawn again.
    EXPECT_EQ(p.animation.FrameNumber(), 1);
    EXPECT_EQ(p.Canvas(0, 0), FixtureColour(kRed));
}

TEST(CardAnimation, TheCarriedAnimationShowsItsBackgroundThenThirteenPartsAndStartsAgain)
{
    HMODULE self = GetModuleHandleA(nullptr);
    // The figure stored in the test program itself as FIG resource 1201; its locked bytes are
    // copied into the Player.
    HRSRC info = FindResourceA(self, MAKEINTRESOURCEA(1201), "FIG");
    ASSERT_NE(info, nullptr);
    const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(self, info)));
    Player p(std::vector<uint8_t>(bytes, bytes + SizeofResource(self, info)));
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.animation.Width(), 468);
    EXPECT_EQ(p.animation.Height(), 60);

    p.animation.Play();
    HBITMAP background = p.animation.FrameBitmap();
    // The background image stays for 1000 ms.
    EXPECT_EQ(p.animation.DueTime() - g_now, 1000u);
    RECT full = {10, 20, 10 + 468, 20 + 60};
    EXPECT_TRUE(EqualRect(&p.animation.FrameRect(), &full));
    // Images 2 to 14 are the thirteen parts; each lasts from 100 to 3000 ms and covers less than
    // the full 468 x 60 area.
    for (int frame = 2; frame <= 14; ++frame) {
        p.TickAt(p.animation.DueTime());
        ASSERT_EQ(p.animation.FrameNumber(), frame);
        DWORD delay = p.animation.DueTime() - g_now;
        EXPECT_GE(delay, 100u) << "image " << frame;
        EXPECT_LE(delay, 3000u) << "image " << frame;
        const RECT& part = p.animation.FrameRect();
        EXPECT_LT((part.right - part.left) * (part.bottom - part.top), 468 * 60) << "image " << frame;
    }
    // After image 14 the next tick returns to image 1; all fourteen images stay cached, so the
    // same bitmap handle comes back.
    p.TickAt(p.animation.DueTime());
    EXPECT_EQ(p.animation.FrameNumber(), 1);
    EXPECT_EQ(p.animation.FrameBitmap(), background) << "the second pass decodes nothing";
}
