// FIG images to plain pixels: palette lookup and row order, from files made
// by the packer's own encoder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/fig_pixels.h"
#include "support/fig_builder.h"

namespace {

// Reads the entry for an index from TestColours, four bytes each, and passes the bytes at offsets
// 2, 1 and 0 to OpaquePixel; the top-down test sets offset 2 for red, its first argument.
uint32_t PaletteColour(const std::vector<uint8_t>& colours, int index)
{
    return OpaquePixel(colours[index * 4 + 2], colours[index * 4 + 1], colours[index * 4]);
}

} // namespace

TEST(FigPixels, EveryPixelIsItsPaletteColourTopRowFirst)
{
    // The index changes by 7 per column and 31 per row, wrapped to 0..255, so neighbours never
    // share one and a swapped row or column shows.
    auto pick = [](int x, int y) { return (x * 7 + y * 31) % 256; };
    std::vector<uint8_t> fig = fig_builder::Build({fig_builder::MakeImage(5, 3, pick)});
    ASSERT_FALSE(fig.empty());
    FigStream stream;
    FigStartStream(&stream, fig.data(), fig.size());
    ASSERT_TRUE(FigDecodeHeader(&stream));
    FigImageRecord record;
    FigPixels pixels;
    // FigDecodeImage fills pixels.bytes on the heap, and the test frees it with free at the end.
    ASSERT_EQ(FigDecodeImage(&stream, &record, &pixels), kFigImageRead);
    CPixelSurface surface;
    EXPECT_TRUE(FigImageToSurface(stream, record, pixels, &surface));
    ASSERT_EQ(surface.Width(), 5);
    ASSERT_EQ(surface.Height(), 3);
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(surface.At(x, y), PaletteColour(colours, pick(x, y))) << x << "," << y;
    free(pixels.bytes);
}

TEST(FigPixels, PixelsThatDoNotMatchTheRecordMakeNothing)
{
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    FigStream stream = {};
    struct {
        const char* name;
        int width, height;
        uint32_t rowBytes, rows;
    } cases[] = {
        {"fewer rows than the record", 4, 3, 4, 2},
        {"rows narrower than the image", 8, 1, 4, 2},
        {"no width", 0, 1, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FigImageRecord record = {};
        record.width = c.width;
        record.height = c.height;
        // The fields are the bytes, bytes per row, stored rows and the eight bytes the buffer
        // holds; each case breaks one against the record, and the surface must be left without
        // pixels.
        FigPixels pixels = {bytes, c.rowBytes, c.rows, 8};
        CPixelSurface surface;
        EXPECT_FALSE(FigImageToSurface(stream, record, pixels, &surface));
        EXPECT_EQ(surface.Pixels(), nullptr);
    }
}

TEST(FigPixels, TopDownRecordsKeepTheirOrder)
{
    FigStream stream = {};
    stream.palette[4 * 1 + 2] = 255; // index 1 red
    // The first stored row is all index 1 and the second all index 0, so a pixel's colour tells
    // which stored row it came from.
    uint8_t bytes[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    for (int height : {2, -2}) {
        SCOPED_TRACE(height);
        FigImageRecord record = {};
        record.width = 4;
        record.height = height;
        FigPixels pixels = {bytes, 4, 2, 8};
        CPixelSurface surface;
        ASSERT_TRUE(FigImageToSurface(stream, record, pixels, &surface));
        // The first stored row is the top one only in a top-down image.
        EXPECT_EQ(surface.At(0, height < 0 ? 0 : 1), OpaquePixel(255, 0, 0));
        EXPECT_EQ(surface.At(0, height < 0 ? 1 : 0), OpaquePixel(0, 0, 0));
    }
}
