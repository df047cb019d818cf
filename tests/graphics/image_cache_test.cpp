/*
 * Tests CImageCache, a fixed number of slots holding bitmaps decoded from module resources, with
 * the most recently used entry at the front. One FixtureModule is shared by the whole suite: it
 * holds five FIG images that differ only in width, plus one DIB. It is built in SetUpTestSuite
 * before any test runs and deleted after the last one, and each test makes its own cache over that
 * module. The tests read slot order through Capacity and EntryAt, and use GetObjectType to tell
 * whether an evicted bitmap was deleted. A white mark at pixel (0, 0) tells a bitmap handed out
 * again apart from one decoded afresh.
 */
#include "graphics/image_cache.h"

#include <gtest/gtest.h>

#include "graphics/fixture_module.h"
#include "graphics/gdi_helpers.h"
#include "support/fig_builder.h"
#include "graphics/bmp_file.h"
#include "graphics/frame_bitmaps.h"

namespace {

// FIG 300 to 304 are A to E, each of its own width so that a bitmap shows
// which one it is; DIB 300 is a BMP of another width.
enum { kA = 300, kB, kC, kD, kE, kMissing = 999 };

// Widths run from 10 for kA to 14 for kE, so GetBitmapWidth shows which resource was decoded; kC,
// for example, gives 10 + 2 = 12.
int WidthOf(int id)
{
    return 10 + (id - kA);
}

class ImageCacheTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite, so Module() is only meaningful between SetUpTestSuite
        // and TearDownTestSuite, and every test shares the same loaded module.
        s_fixtures = new FixtureModule;
        // Each FIG holds one image of WidthOf(id) by 3 pixels, all of palette index 12, so only
        // the width tells them apart.
        for (int id = kA; id <= kE; ++id)
            s_fixtures->Add("FIG", MAKEINTRESOURCEA(id),
                            fig_builder::Build({fig_builder::MakeImage(WidthOf(id), 3, [](int, int) { return 12; })}));
        BmpSpec spec = {7, 2, 8, 0, 0, 256, 16};
        // The DIB reuses resource id kA under another type, so only the kind passed to Get decides
        // whether the FIG or the DIB is loaded.
        s_fixtures->Add("DIB", MAKEINTRESOURCEA(kA), MakeBmp(spec, fig_builder::TestColours(), [](uint32_t) { return 3; }));
        s_fixtures->Load();
    }
    static void TearDownTestSuite()
    {
        delete s_fixtures;
        s_fixtures = nullptr;
    }
    HMODULE Module() { return s_fixtures->Module(); }

    // A decode makes a fresh bitmap; a mark put on a cached bitmap survives
    // only as long as the bitmap is not decoded again.
    static void Mark(HBITMAP bitmap)
    {
        // Selecting the bitmap into the reader's DC is what lets SetPixelV write to it; the
        // reader's destructor deselects it again, so the cache can still select it elsewhere.
        BitmapReader dc(bitmap);
        SetPixelV(dc.Dc(), 0, 0, RGB(255, 255, 255));
    }
    static bool Marked(HBITMAP bitmap) { return PixelOf(bitmap, 0, 0) == RGB(255, 255, 255); }
    static bool Alive(HBITMAP bitmap) { return GetObjectType(bitmap) == OBJ_BITMAP; }

    // Checks the slot count as well as the order: entry 0 is the most recently used, and key 0
    // marks an empty slot.
    static void ExpectKeys(const CImageCache& cache, std::vector<int> keys)
    {
        ASSERT_EQ(cache.Capacity(), static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(cache.EntryAt(i).key, keys[i]) << "entry " << i;
    }

    static FixtureModule* s_fixtures;
};

FixtureModule* ImageCacheTest::s_fixtures = nullptr;

TEST_F(ImageCacheTest, SecondGetReturnsTheSameBitmapWithoutDecoding)
{
    // A null module means the suite's fixtures did not load, and every later call would run
    // against nothing.
    ASSERT_NE(Module(), nullptr);
    CImageCache cache(Module(), 4);
    HBITMAP first = cache.Get(kA, 0, kImageKindFig);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetBitmapWidth(first), WidthOf(kA));
    Mark(first);
    HBITMAP second = cache.Get(kA, 0, kImageKindFig);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Marked(second));
    // One decode filled one slot: the second Get found kA at the front and left the other three
    // slots empty.
    ExpectKeys(cache, {kA, 0, 0, 0});
}

TEST_F(ImageCacheTest, FifthImageEvictsTheLeastRecentlyUsedAndAHitOnlyMovesToTheFront)
{
    CImageCache cache(Module(), 4);
    HBITMAP bitmaps[5];
    for (int id = kA; id <= kE; ++id) {
        bitmaps[id - kA] = cache.Get(id, 0, kImageKindFig);
        ASSERT_NE(bitmaps[id - kA], nullptr);
    }
    // Loading kE into a full cache of four pushed out kA, the least recently used, and deleted its
    // bitmap, so GetObjectType no longer reports a bitmap.
    EXPECT_FALSE(Alive(bitmaps[0])) << "the evicted bitmap is deleted";
    ExpectKeys(cache, {kE, kD, kC, kB});
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(Alive(bitmaps[i]));
        Mark(bitmaps[i]);
    }

    // A hit on kC, third in the list, moves it to the front and shifts kE and kD down by one; kB
    // stays last, so a hit evicts nothing.
    EXPECT_EQ(cache.Get(kC, 0, kImageKindFig), bitmaps[kC - kA]);
    ExpectKeys(cache, {kC, kE, kD, kB});
    // The marks made before the hit are still there, so none of the four bitmaps was replaced by a
    // fresh decode.
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(Marked(bitmaps[i])) << "nothing decoded again";
}

TEST_F(ImageCacheTest, MissingResourceTakesTheFrontWithNoImageAndStillEvicts)
{
    CImageCache cache(Module(), 4);
    HBITMAP a = cache.Get(kA, 0, kImageKindFig);
    for (int id = kB; id <= kD; ++id)
        cache.Get(id, 0, kImageKindFig);
    // A resource that is not there still takes the front slot, and it pushes kA out exactly as a
    // found resource would.
    EXPECT_EQ(cache.Get(kMissing, 0, kImageKindFig), nullptr);
    ExpectKeys(cache, {kMissing, kD, kC, kB});
    EXPECT_EQ(cache.EntryAt(0).image, nullptr);
    EXPECT_FALSE(Alive(a));

    // The null entry is tried again, and a found key with no image is a miss.
    EXPECT_EQ(cache.Get(kMissing, 0, kImageKindFig), nullptr);
    // Find reports the slot of a matching key through index even when that slot holds no image,
    // and it returns null, so Get treats such a slot as a miss.
    int index = -1;
    EXPECT_EQ(cache.Find(kMissing, &index), nullptr);
    EXPECT_EQ(index, 0);
}

TEST_F(ImageCacheTest, FindOfAnAbsentKeyOrTheEmptyKeyGivesNothing)
{
    CImageCache cache(Module(), 4);
    HBITMAP b = cache.Get(kB, 0, kImageKindFig);
    int index = -1;
    // Looking up the empty key returns no bitmap; index comes back as 1, the first empty slot
    // behind kB.
    EXPECT_EQ(cache.Find(0, &index), nullptr);
    EXPECT_EQ(index, 1);
    index = -1;
    // An absent key returns null and sets index to 0.
    EXPECT_EQ(cache.Find(kE, &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cache.Find(kB, &index), b);
    EXPECT_EQ(index, 0);
}

TEST_F(ImageCacheTest, FlushDeletesEveryBitmapAndEmptiesTheEntries)
{
    // A capacity of 3 lets the three Gets below fill the cache exactly, so Flush has a full list
    // to clear.
    CImageCache cache(Module(), 3);
    HBITMAP bitmaps[3];
    for (int i = 0; i < 3; ++i)
        bitmaps[i] = cache.Get(kA + i, 0, kImageKindFig);
    cache.Flush();
    for (HBITMAP bitmap : bitmaps)
        EXPECT_FALSE(Alive(bitmap));
    ExpectKeys(cache, {0, 0, 0});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.EntryAt(i).image, nullptr);
    // A second Flush runs on an already empty cache; the Get below shows the cache still hands out
    // fresh bitmaps afterwards.
    cache.Flush();
    // Filled again after a flush, the cache works as new.
    EXPECT_EQ(GetBitmapWidth(cache.Get(kE, 0, kImageKindFig)), WidthOf(kE));
}

TEST_F(ImageCacheTest, FullIdIsTheKeyAndItsLowBitsNameTheResource)
{
    CImageCache cache(Module(), 4);
    HBITMAP plain = cache.Get(kB, 0, kImageKindFig);
    // 0x70000 | kB differs from kB only above the low bits, so it gets a slot of its own. It still
    // decodes kB's FIG, as its width of WidthOf(kB) = 11 shows.
    HBITMAP high = cache.Get(0x70000 | kB, 0, kImageKindFig);
    ASSERT_NE(high, nullptr);
    EXPECT_NE(high, plain);
    EXPECT_EQ(GetBitmapWidth(high), WidthOf(kB));
    ExpectKeys(cache, {0x70000 | kB, kB, 0, 0});
}

TEST_F(ImageCacheTest, OtherKindsLoadDibResources)
{
    CImageCache cache(Module(), 4);
    // Any kind other than kImageKindFig (here 1) reads the DIB with the same id, which is 7 by 2
    // instead of the FIG's 10 by 3.
    HBITMAP dib = cache.Get(kA, 0, 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(GetBitmapWidth(dib), 7);
    EXPECT_EQ(GetBitmapHeight(dib), 2);
    // Pixel (6, 1) is the last pixel of the bottom row. The file fills every pixel with index 3,
    // so comparing with that index's displayed colour holds on palette and true-colour screens
    // alike.
    EXPECT_EQ(PixelOf(dib, 6, 1), ShownColourOfIndex(fig_builder::TestColours(), 3));
}

TEST_F(ImageCacheTest, ResizeFlushesAndACacheWithoutEntriesHandsOutNothing)
{
    CImageCache cache(Module(), 2);
    HBITMAP a = cache.Get(kA, 0, kImageKindFig);
    // Resizing to zero deletes the cached bitmap; with no slots left, Get has nowhere to keep a
    // bitmap and returns null.
    cache.Resize(0);
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(cache.Capacity(), 0);
    EXPECT_EQ(cache.Get(kA, 0, kImageKindFig), nullptr);
    // Growing the cache again gives five empty slots, and Get decodes into them as in a new cache.
    cache.Resize(5);
    ExpectKeys(cache, {0, 0, 0, 0, 0});
    EXPECT_NE(cache.Get(kA, 0, kImageKindFig), nullptr);
}

} // namespace
