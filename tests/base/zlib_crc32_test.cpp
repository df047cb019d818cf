// The small CRC-32 that festling.exe links in zlib's place: zlib's results,
// and zlib itself calling it for a gzip stream's check.
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs zlib's crc32 over the string's bytes, continuing from start; the length is narrowed to
// uInt.
uLong Crc(uLong start, const std::string& text)
{
    return crc32(start, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
}

} // namespace

TEST(ZlibCrc32, GivesTheStandardChecksAndContinuesAcrossPieces)
{
    // Expected CRC-32 values starting from 0; 0xCBF43926 for "123456789" is the standard check
    // value, and empty text leaves 0.
    struct Case {
        const char* text;
        uLong crc;
    } cases[] = {
        {"", 0x00000000ul},
        {"a", 0xE8B7BE43ul},
        {"123456789", 0xCBF43926ul},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339ul},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc(0, c.text), c.crc) << c.text;
    // Here the start value 0x12345678 plays no part in the result.
    EXPECT_EQ(crc32(0x12345678ul, Z_NULL, 10), 0ul) << "no buffer gives the initial value";
    // Splitting "123456789" after five bytes and passing the first result as the start gives the
    // same value as one pass.
    EXPECT_EQ(Crc(Crc(0, "12345"), "6789"), 0xCBF43926ul);
    const std::string bytes("\xFF\x00\x80\x7F", 4);
    EXPECT_EQ(Crc(0, bytes), 0x04782D0Bul) << "bytes with the top bit set and a zero";
}

TEST(ZlibCrc32, ChecksAGzipStreamThroughZlib)
{
    const std::string text(3000, 's');
    std::vector<Bytef> packed(4096);
    z_stream deflating = {};
    // 16 + MAX_WBITS asks zlib for a gzip wrapper instead of a zlib one, so the stream ends with a
    // CRC-32 trailer; 3000 repeated bytes pack well within 4096.
    ASSERT_EQ(deflateInit2(&deflating, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    deflating.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    deflating.avail_in = static_cast<uInt>(text.size());
    deflating.next_out = packed.data();
    deflating.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&deflating, Z_FINISH), Z_STREAM_END);
    // total_out trims the buffer to the stream's real length, so the trailer is its last eight
    // bytes.
    packed.resize(deflating.total_out);
    deflateEnd(&deflating);
    // The gzip trailer holds the text's CRC-32, least significant byte first.
    const uLong trailer = packed[packed.size() - 8] | packed[packed.size() - 7] << 8 |
                          packed[packed.size() - 6] << 16 | static_cast<uLong>(packed[packed.size() - 5]) << 24;
    // The last eight bytes are the CRC followed by the input length; only the top byte is cast
    // before shifting, because a promoted int shifted by 24 could reach its sign bit.
    EXPECT_EQ(trailer, Crc(0, text));

    const auto inflated = [&text](std::vector<Bytef> stream) {
        // One spare byte beyond the text means a lack of output space is never what stops inflate.
        std::vector<Bytef> out(text.size() + 1);
        z_stream inflating = {};
        if (inflateInit2(&inflating, 16 + MAX_WBITS) != Z_OK)
            return Z_MEM_ERROR;
        inflating.next_in = stream.data();
        inflating.avail_in = static_cast<uInt>(stream.size());
        inflating.next_out = out.data();
        inflating.avail_out = static_cast<uInt>(out.size());
        int status = inflate(&inflating, Z_FINISH);
        inflateEnd(&inflating);
        return status;
    };
    EXPECT_EQ(inflated(packed), Z_STREAM_END);
    std::vector<Bytef> damaged = packed;
    // Flipping one bit of the stored CRC's low byte leaves the packed data intact, so only the
    // check can fail.
    damaged[damaged.size() - 8] ^= 0x01;
    EXPECT_EQ(inflated(damaged), Z_DATA_ERROR) << "a wrong check in the trailer is refused";
}
