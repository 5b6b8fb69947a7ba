#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrin::platform {
namespace {

// Renders UTF-16 units as hex, so that a failed comparison shows which unit differs.
std::string Units(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(unit));
        out += hex;
    }
    return out;
}

struct PairCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts the same both ways.
TEST(Utf16, WellFormedTextRoundTrips) {
    const PairCase cases[] = {
        {"empty", "", u""},
        {"ASCII with a NUL", std::string("a\\b\0c", 5), std::u16string(u"a\\b\0c", 5)},
        {"2-byte limits", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
        {"3-byte limits", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
        {"3-byte around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
        {"4-byte limits", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
        {"mixed", "K\xC3\xA9" "\xE6\x97\xA5" "\xF0\x9F\x98\x80", u"K\u00E9\u65E5\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Units(Utf8ToUtf16(c.utf8)), Units(c.utf16)) << c.name;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16, SurrogatePairsAreTheTwoUnitsOfOneCharacter) {
    EXPECT_EQ(Units(Utf8ToUtf16("\xF0\x9F\x98\x80")), "D83D DE00 ");
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
}

// Every maximal ill-formed piece of UTF-8 becomes one U+FFFD; what follows it survives.
TEST(Utf16, IllFormedUtf8BecomesOneReplacementPerPiece) {
    const PairCase cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"two stray continuation bytes", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"lead bytes that never start a sequence", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong 2-byte", "\xC1\xBF", u"\uFFFD\uFFFD"},
        {"overlong 3-byte", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong 4-byte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"3-byte cut short by ASCII", "\xE6\x97z", u"\uFFFDz"},
        {"4-byte cut short by a new sequence", "\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
        {"cut short at the end", "ab\xF0\x9F\x98", u"ab\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Units(Utf8ToUtf16(c.utf8)), Units(c.utf16)) << c.name;
}

// The same pieces make a text invalid; a U+FFFD written in the text itself is a character.
TEST(IsValidUtf8, HoldsForWellFormedTextOnly) {
    const std::string wellFormed[] = {
        "", std::string("a\0b", 3), "\xC2\x80\xDF\xBF", "\xE0\xA0\x80\xEF\xBF\xBF", "\xED\x9F\xBF\xEE\x80\x80",
        "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "a\xEF\xBF\xBDz",
    };
    const std::string illFormed[] = {
        "a\x80z", "\xC0\x80", "\xC1\xBF", "\xF5\x80\x80\x80", "\xFF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97z", "ab\xF0\x9F\x98",
    };
    for (const auto& text : wellFormed) EXPECT_TRUE(IsValidUtf8(text)) << Units(Utf8ToUtf16(text));
    for (const auto& text : illFormed) EXPECT_FALSE(IsValidUtf8(text)) << Units(Utf8ToUtf16(text));
}

// Windows file names may hold surrogates without their partner; they read as U+FFFD.
TEST(Utf16, UnpairedSurrogatesBecomeTheReplacementCharacter) {
    const PairCase cases[] = {
        {"lone high surrogate", "a\xEF\xBF\xBDz", u"a\xD800z"},
        {"high surrogate at the end", "a\xEF\xBF\xBD", u"a\xDBFF"},
        {"lone low surrogate", "\xEF\xBF\xBDz", u"\xDC00z"},
        {"low before high", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},
        {"high, high, low keeps the valid pair", "\xEF\xBF\xBD\xF0\x90\x80\x80", u"\xD800\xD800\xDC00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

}  // namespace
}  // namespace kestrin::platform
