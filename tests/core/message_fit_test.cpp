// The web edition's greeting message against the program's limit: code
// points counted, a line break counting as two, a cut only between whole
// characters, and bytes that are no UTF-8 refused.
#include <gtest/gtest.h>

#include <string>

#include "core/message_fit.h"

namespace {

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(MessageFit, TextIsKeptUpToTheLimitCountingALineBreakAsTwo)
{
    const std::string tree = "\xF0\x9F\x8E\x84";   // U+1F384, four bytes
    const std::string greek = "\xCE\xA7";          // U+03A7, two bytes
    const std::string dash = "\xE2\x80\x94";       // U+2014, three bytes
    struct {
        const char* what;
        std::string text;
        size_t keptBytes, characters, length;
        bool cut;
    } cases[] = {
        {"empty", "", 0, 0, 0, false},
        {"255 letters", Repeat("a", 255), 255, 255, 255, false},
        {"256 letters: the last is cut", Repeat("a", 256), 255, 255, 256, true},
        {"characters of every width count one each", Repeat(tree + greek + dash + "e", 60) + tree + greek + dash,
         60 * 10 + 9, 243, 243, false},
        {"255 trees", Repeat(tree, 255), 1020, 255, 255, false},
        {"a tree past the limit is cut whole", Repeat(tree, 300), 1020, 255, 300, true},
        {"LF counts as two", Repeat("a", 253) + "\n", 254, 255, 255, false},
        {"CR LF counts as two", Repeat("a", 253) + "\r\n", 255, 255, 255, false},
        {"a lone CR counts as two", Repeat("a", 253) + "\r", 254, 255, 255, false},
        {"a line break with one place left is left out", Repeat("a", 254) + "\r\nb", 254, 254, 257, true},
        {"nothing after a cut comes back", Repeat("a", 254) + "\nb" + Repeat("c", 10), 254, 254, 267, true},
        {"breaks between lines", "Frohe\nFeste\r\n\r\nHi", 17, 18, 18, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageFit fit;
        ASSERT_TRUE(FitMessage(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), &fit));
        EXPECT_EQ(fit.bytes, c.keptBytes);
        EXPECT_EQ(fit.characters, c.characters);
        EXPECT_EQ(fit.length, c.length);
        EXPECT_EQ(fit.cut, c.cut);
    }
}

TEST(MessageFit, BytesThatAreNoUtf8AreRefused)
{
    const char* cases[] = {
        "caf\xE9",              // Latin-1
        "\xC0\xAF",             // an overlong slash
        "\xE0\x80\xAF",         // another
        "\xED\xA0\x80",         // a surrogate
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\xF0\x9F\x8E",         // cut at the end
        "\x80",                 // a lone continuation byte
        "ok\xFF",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        // An exact copy, so that the sanitizers see any read past the end.
        std::string copy(text);
        MessageFit fit;
        EXPECT_FALSE(FitMessage(reinterpret_cast<const uint8_t*>(copy.data()), copy.size(), &fit));
    }
}
