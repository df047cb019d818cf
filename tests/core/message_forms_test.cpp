// The greeting message's two stored forms: the Windows-1252 form every copy
// reads, the closest readable one for text it cannot hold, the Unicode form
// only where it is needed, and readers that prefer it.
#include <gtest/gtest.h>

#include <string>

#include "core/message_forms.h"

namespace {

// Copies a pointer and size into a std::string, keeping any embedded NUL, so the forms compare
// byte for byte.
std::string Bytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Views the string's bytes as uint8_t for the message functions; the pointer stays valid only
// while the string lives and is unchanged.
const uint8_t* U(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

} // namespace

// An empty expected Unicode form marks text the Windows-1252 form holds exactly; a character with
// no near letter becomes one '?', a character beyond the first plane included.
TEST(MessageForms, AMessageInAnyScriptKeepsItsUnicodeFormAndItsClosestWindows1252Form)
{
    struct {
        const char* what;
        std::string text;
        std::string windows1252;
        std::string unicode;
    } cases[] = {
        {"plain text needs no Unicode form", "Merry Christmas", "Merry Christmas", ""},
        {"Windows-1252 letters and signs are their bytes", "Fr\xC3\xB6hes Fest \xE2\x82\xAC 5 \xE2\x80\x9Cok\xE2\x80\x9D",
         "Fr\xF6hes Fest \x80 5 \x93ok\x94", ""},
        {"every line end becomes CR LF in both forms", "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd", ""},
        {"Polish letters lose their accents, l with stroke included",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\nja\xC5\xBA\xC5\x84", "Zaz\xF3lc gesla\r\njazn",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\r\nja\xC5\xBA\xC5\x84"},
        {"Chinese has no base letter here", "\xE6\x96\xB0\xE5\xB9\xB4 2027", "?? 2027", "\xE6\x96\xB0\xE5\xB9\xB4 2027"},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "????", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "????", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
        {"a character beyond the first plane is one stored character", "\xF0\x9F\x8E\x84!", "?!", "\xF0\x9F\x8E\x84!"},
        {"full-width letters are their ASCII ones", "\xEF\xBC\xA1\xEF\xBC\xA2", "AB", "\xEF\xBC\xA1\xEF\xBC\xA2"},
    };
    for (const auto& c : cases) {
        StoredMessageForms forms;
        ASSERT_TRUE(MakeStoredMessageForms(U(c.text), c.text.size(), &forms)) << c.what;
        EXPECT_EQ(Bytes(forms.windows1252, forms.windows1252Size), c.windows1252) << c.what;
        EXPECT_EQ(Bytes(forms.utf8, forms.utf8Size), c.unicode) << c.what;
    }
}

// 255 three-byte characters is the longest message: one Windows-1252 byte each gives 255, and 765
// bytes of Unicode form. One more is refused, as are bytes that are no UTF-8 and an empty message.
TEST(MessageForms, TheLimitIsTheCoresForBothForms)
{
    StoredMessageForms forms;
    std::string longest, tooLong;
    for (int i = 0; i < 255; ++i)
        longest += "\xE6\x96\xB0";
    tooLong = longest + "\xE6\x96\xB0";
    ASSERT_TRUE(MakeStoredMessageForms(U(longest), longest.size(), &forms));
    EXPECT_EQ(forms.windows1252Size, 255u);
    EXPECT_EQ(forms.utf8Size, 765u);
    EXPECT_FALSE(MakeStoredMessageForms(U(tooLong), tooLong.size(), &forms));
    const std::string notUtf8 = "caf\xE9";
    EXPECT_FALSE(MakeStoredMessageForms(U(notUtf8), notUtf8.size(), &forms));
    EXPECT_FALSE(MakeStoredMessageForms(U(""), 0, &forms));
}

TEST(MessageForms, ReadersPreferTheUnicodeFormAndReadOldCopiesWhole)
{
    // ReadStoredMessage writes a terminated UTF-8 string into this buffer, which each case reads
    // back as a C string.
    char message[kMessageUtf8Size];
    const std::string old = "Fr\xF6hliche Weihnachten\r\n\x80 5";
    struct {
        const char* what;
        const char* unicode;  // null: a copy made before messages in any script
        size_t unicodeSize;
        std::string expected;
    } cases[] = {
        {"an old copy has the Windows-1252 form only", nullptr, 0, "Fr\xC3\xB6hliche Weihnachten\r\n\xE2\x82\xAC 5"},
        {"an empty Unicode form means the Windows-1252 form", "", 0, "Fr\xC3\xB6hliche Weihnachten\r\n\xE2\x82\xAC 5"},
        {"the Unicode form wins", "\xE6\x96\xB0\xE5\xB9\xB4", 6, "\xE6\x96\xB0\xE5\xB9\xB4"},
        {"a Unicode form that is no UTF-8 is passed over", "\xE6\x96", 2,
         "Fr\xC3\xB6hliche Weihnachten\r\n\xE2\x82\xAC 5"},
    };
    for (const auto& c : cases) {
        // The Windows-1252 form is converted to UTF-8 unless the Unicode form is present, not
        // empty and valid UTF-8; the two-byte case is cut inside a character and so falls back.
        ReadStoredMessage(U(old), old.size(), reinterpret_cast<const uint8_t*>(c.unicode), c.unicodeSize, message);
        EXPECT_EQ(std::string(message), c.expected) << c.what;
    }
    // A longer old resource is cut to the limit, as the scene always cut it.
    std::string longOld(300, 'm');
    ReadStoredMessage(U(longOld), longOld.size(), nullptr, 0, message);
    EXPECT_EQ(std::string(message), std::string(255, 'm'));
}

TEST(MessageForms, EveryWindows1252ByteRoundTrips)
{
    // Each byte from 0x20 up that has a code point maps back to itself both exactly and by closest
    // match; bytes whose code point is U+FFFD have no character and are skipped.
    for (int byte = 0x20; byte < 0x100; ++byte) {
        uint32_t codePoint = Windows1252CodePoint(static_cast<uint8_t>(byte));
        if (codePoint == 0xFFFD)
            continue;
        EXPECT_EQ(Windows1252Byte(codePoint), byte);
        EXPECT_EQ(ClosestWindows1252Byte(codePoint), byte);
    }
    // A code point outside Windows-1252 goes to its base letter where it has one and to '?' where
    // it has none.
    EXPECT_EQ(ClosestWindows1252Byte(0x0142), 'l');
    EXPECT_EQ(ClosestWindows1252Byte(0x1EA1), 'a');
    EXPECT_EQ(ClosestWindows1252Byte(0x05D0), '?');
}
