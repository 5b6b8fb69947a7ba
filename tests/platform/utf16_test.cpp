/*
 * Checks the conversions between UTF-8 and UTF-16 and the UTF-8 validity test against tables of
 * text pairs. Well-formed pairs must convert the same way in both directions and pass as valid. In
 * ill-formed UTF-8 each maximal bad piece must become one U+FFFD and the text must fail the check.
 * UTF-16 with unpaired surrogates must come out as UTF-8 with U+FFFD in their place. UTF-16
 * results are compared as hex units, so a mismatch shows the exact unit that differs.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/row_name.h"

namespace kestrin::platform {
namespace {

using test::PrintTo;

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

// A UTF-8 text and the UTF-16 it must match; the ill-formed and unpaired tables check only one
// direction of the pair.
struct PairRow {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class WellFormedText : public testing::TestWithParam<PairRow> {};

// Converts the same both ways, and is valid UTF-8.
TEST_P(WellFormedText, RoundTrips) {
    const auto& row = GetParam();
    EXPECT_EQ(Units(Utf8ToUtf16(row.utf8)), Units(row.utf16));
    EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
    EXPECT_TRUE(IsValidUtf8(row.utf8));
}

// Most rows sit on the edges of one encoding length, such as U+0080 and U+07FF for two bytes.
// U+D7FF and U+E000 show that the characters on either side of the surrogate range stay valid. The
// row with a NUL is built with an explicit length so that the literal does not stop at it.
const PairRow WellFormed[] = {
    {"Empty", "", u""},
    {"AsciiWithANul", std::string("a\\b\0c", 5), std::u16string(u"a\\b\0c", 5)},
    {"TwoByteLimits", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
    {"ThreeByteLimits", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
    {"ThreeByteAroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
    {"FourByteLimits", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
    {"Mixed",
     "K\xC3\xA9"
     "\xE6\x97\xA5"
     "\xF0\x9F\x98\x80",
     u"K\u00E9\u65E5\U0001F600"},
    {"SurrogatePairIsOneCharacter", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"ReplacementCharacterWrittenInTheText", "a\xEF\xBF\xBDz", u"a\uFFFDz"},
};
INSTANTIATE_TEST_SUITE_P(Rows, WellFormedText, testing::ValuesIn(WellFormed), test::RowName());

class IllFormedUtf8 : public testing::TestWithParam<PairRow> {};

// Every maximal ill-formed piece becomes one U+FFFD, what follows it survives, and the text is
// not valid.
TEST_P(IllFormedUtf8, BecomesOneReplacementPerPiece) {
    const auto& row = GetParam();
    EXPECT_EQ(Units(Utf8ToUtf16(row.utf8)), Units(row.utf16));
    EXPECT_FALSE(IsValidUtf8(row.utf8));
}

// Bytes that could still start a valid sequence are taken as one piece, so "\xE6\x97z" gives one
// U+FFFD. A byte that can lead no valid sequence here, such as \xC0 or \xF5, is a piece of its
// own, so "\xC0\x80" gives two. In "\xF0\x9F\x98\xC3\xA9" the new lead byte ends the cut sequence,
// and é survives.
const PairRow IllFormed[] = {
    {"StrayContinuationByte", "a\x80z", u"a\uFFFDz"},
    {"TwoStrayContinuationBytes", "\x80\xBF", u"\uFFFD\uFFFD"},
    {"LeadBytesThatNeverStartASequence", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"OverlongZero", "\xC0\x80", u"\uFFFD\uFFFD"},
    {"OverlongTwoByte", "\xC1\xBF", u"\uFFFD\uFFFD"},
    {"OverlongThreeByte", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"PastTheLastCharacter", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadBytePastTheLastCharacter", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"ThreeByteCutShortByAscii", "\xE6\x97z", u"\uFFFDz"},
    {"FourByteCutShortByANewSequence", "\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
    {"CutShortAtTheEnd", "ab\xF0\x9F\x98", u"ab\uFFFD"},
};
INSTANTIATE_TEST_SUITE_P(Rows, IllFormedUtf8, testing::ValuesIn(IllFormed), test::RowName());

class UnpairedSurrogates : public testing::TestWithParam<PairRow> {};

// Windows file names may hold surrogates without their partner; they read as U+FFFD.
TEST_P(UnpairedSurrogates, BecomeTheReplacementCharacter) { EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8); }

// Each unpaired surrogate becomes the three UTF-8 bytes of U+FFFD; in the last row the first high
// surrogate is unpaired, and the high-low pair after it still forms U+10000.
const PairRow Unpaired[] = {
    {"LoneHighSurrogate", "a\xEF\xBF\xBDz", u"a\xD800z"},
    {"HighSurrogateAtTheEnd", "a\xEF\xBF\xBD", u"a\xDBFF"},
    {"LoneLowSurrogate", "\xEF\xBF\xBDz", u"\xDC00z"},
    {"LowBeforeHigh", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},
    {"HighHighLowKeepsTheValidPair", "\xEF\xBF\xBD\xF0\x90\x80\x80", u"\xD800\xD800\xDC00"},
};
INSTANTIATE_TEST_SUITE_P(Rows, UnpairedSurrogates, testing::ValuesIn(Unpaired), test::RowName());

}  // namespace
}  // namespace kestrin::platform
