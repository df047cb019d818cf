// The bitmap kept in a DC of its own: when its holder lets it go, the DC
// has given the bitmap back first (a bitmap still selected cannot be
// deleted and would stay behind), and a move leaves one holder.
#include "base/bitmap_dc.h"

#include <gtest/gtest.h>

namespace {

bool Alive(HGDIOBJ object)
{
    return GetObjectType(object) != 0;
}

HBITMAP MakeBitmap()
{
    return CreateBitmap(4, 4, 1, 1, nullptr);
}

} // namespace

TEST(BitmapDc, ResetAndTheEndDeleteTheDcAndTheBitmapItHeld)
{
    HBITMAP first = MakeBitmap();
    HDC firstDc = nullptr;
    {
        CBitmapDc held;
        ASSERT_TRUE(held.Reset(first, nullptr));
        firstDc = held.Dc();
        EXPECT_EQ(GetCurrentObject(firstDc, OBJ_BITMAP), first) << "the bitmap is selected for the holder's life";

        HBITMAP second = MakeBitmap();
        ASSERT_TRUE(held.Reset(second, nullptr));
        EXPECT_FALSE(Alive(first)) << "the bitmap given up was deleted";
        EXPECT_FALSE(Alive(firstDc));
        first = second;
    }
    EXPECT_FALSE(Alive(first)) << "the end deletes the last bitmap held";

    CBitmapDc empty;
    EXPECT_FALSE(empty.Reset(nullptr, nullptr)) << "no bitmap, nothing held";
    EXPECT_EQ(empty.Dc(), nullptr);
}

TEST(BitmapDc, MoveLeavesTheSourceEmptyAndTheBitmapAlive)
{
    CBitmapDc source;
    HBITMAP bitmap = MakeBitmap();
    ASSERT_TRUE(source.Reset(bitmap, nullptr));
    HDC dc = source.Dc();

    CBitmapDc moved(static_cast<CBitmapDc&&>(source));
    EXPECT_EQ(source.Dc(), nullptr);
    EXPECT_EQ(source.Bitmap(), nullptr);
    source.Reset();
    EXPECT_TRUE(Alive(bitmap)) << "emptying the source frees nothing";
    EXPECT_EQ(moved.Dc(), dc);
    EXPECT_EQ(GetCurrentObject(moved.Dc(), OBJ_BITMAP), bitmap);

    CBitmapDc assigned;
    ASSERT_TRUE(assigned.Reset(MakeBitmap(), nullptr));
    assigned = static_cast<CBitmapDc&&>(moved);
    EXPECT_EQ(moved.Dc(), nullptr);
    EXPECT_EQ(assigned.Bitmap(), bitmap);
    assigned.Reset();
    EXPECT_FALSE(Alive(bitmap));
}
