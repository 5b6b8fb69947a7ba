/*
 * Checks how stored entry names are read and made fit for file names. DecodeName takes a fixed
 * 128-byte field and yields the UTF-8 text before its first zero, or no value when those bytes are
 * not well-formed UTF-8. SanitizeName turns any text into a file name by replacing characters.
 * Each behaviour is a parameterized test driven by a table of named rows, whose names become the
 * test names through RowName.
 */
#include "anvil/names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "tests/support/error_text.h"
#include "tests/support/row_name.h"

namespace kestrin::anvil {
namespace {

using test::PrintTo;

// Builds the stored field from up to 128 bytes of the text, with the rest left zero. A shorter
// text therefore always ends at a zero, only a text of 128 bytes or more leaves none, and a longer
// text is cut at 128.
bytes<128> Field(const std::string& text) {
    bytes<128> field{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 128), field.begin());
    return field;
}

struct NameRow {
    const char* name;
    std::string text;
    std::string expected;
};

class DecodeNameOf : public testing::TestWithParam<NameRow> {};

TEST_P(DecodeNameOf, TakesTheBytesUpToTheFirstZero) {
    EXPECT_EQ(DecodeName(Field(GetParam().text)), GetParam().expected);
}

// Embedded zeros need the length form of std::string: all five bytes of "ab\0cd" reach the field,
// and decoding stops after "ab".
const NameRow StoredNames[] = {
    {"Empty", "", ""},
    {"EndsAtTheFirstZero", std::string("ab\0cd", 5), "ab"},
    {"FillsTheFieldWithoutAZero", std::string(128, 'x'), std::string(128, 'x')},
    {"TwoByteCharacter", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"ThreeByteCharacters", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"FourByteCharacter", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"LastOfThePlane", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
    {"LastCharacter", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
};
INSTANTIATE_TEST_SUITE_P(Names, DecodeNameOf, testing::ValuesIn(StoredNames), test::RowName());

struct MalformedRow {
    const char* name;
    std::string text;  // stored in the field, padded with zeros
};

class DecodeNameOfMalformed : public testing::TestWithParam<MalformedRow> {};

TEST_P(DecodeNameOfMalformed, IsRefused) { EXPECT_FALSE(DecodeName(Field(GetParam().text)).has_value()); }

// Each row must give no value rather than a partly decoded name. In the last row, 127 letters put
// a lead byte in the field's final byte, so its sequence runs past the field.
const MalformedRow MalformedNames[] = {
    {"NeverAUtf8Byte", "a\xFF"},       {"ContinuationWithoutALead", "\x80"},
    {"OverlongZero", "\xC0\x80"},      {"OverlongSlash", "\xE0\x80\xAF"},
    {"Surrogate", "\xED\xA0\x80"},     {"AboveTheLastCharacter", "\xF4\x90\x80\x80"},
    {"CutShortByTheZero", "\xE2\x82"}, {"CutShortByTheEndOfTheField", std::string(127, 'a') + "\xC3"},
};
INSTANTIATE_TEST_SUITE_P(Names, DecodeNameOfMalformed, testing::ValuesIn(MalformedNames), test::RowName());

class SanitizeNameOf : public testing::TestWithParam<NameRow> {};

// The nine characters, control characters and broken UTF-8 become "_"; nothing else changes.
TEST_P(SanitizeNameOf, ReplacesWhatCannotStandInAFileName) {
    EXPECT_EQ(SanitizeName(GetParam().text), GetParam().expected);
}

// Each replaced character or ill-formed piece gives exactly one "_", whatever its byte length, so
// a row's expected text can be shorter than its input.
const NameRow SanitizedNames[] = {
    {"Empty", "", ""},
    {"Separators", "dir\\sub/file:1", "dir_sub_file_1"},
    {"RefusedByWindows", "*?\"<>|", "______"},
    {"PunctuationStays", "a b.c-d_e!~ \x20", "a b.c-d_e!~  "},
    {"C0AndDelete", "\x01tab\there\x1b[2J\x1f\x7f\r\nDone.", "_tab_here_[2J____Done."},
    {"BeyondAscii", "\xE6\x97\xA5:x", "\xE6\x97\xA5_x"},
    // U+0080, U+009B (which opens a control sequence) and U+009F, each one "_".
    {"C1",
     "a\xC2\x80"
     "b\xC2\x9B"
     "2Jc\xC2\x9F",
     "a_b_2Jc_"},
    {"NextToC1Stays", "\xC2\xA0\xC2\xA1", "\xC2\xA0\xC2\xA1"},
    // U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
    {"DirectionMarks", "x\xE2\x80\x8E\xE2\x80\x8F", "x__"},
    {"EmbeddingsAndOverrides",
     "\xE2\x80\xAA\xE2\x80\xAE"
     "atad.x",
     "__atad.x"},
    {"Isolates", "\xE2\x81\xA6\xE2\x81\xA9", "__"},
    // U+200D (joiner), U+2029, U+202F, U+2065, U+206A.
    {"NextToBidirectionalFormattingStays", "\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    // Names from a folder need not be UTF-8: each ill-formed piece is one "_".
    {"IllFormedPieces",
     "a\xFF\xFE"
     "b\xE2\x80",
     "a__b_"},
};
INSTANTIATE_TEST_SUITE_P(Names, SanitizeNameOf, testing::ValuesIn(SanitizedNames), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
