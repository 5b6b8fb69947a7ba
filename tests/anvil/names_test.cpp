#include "anvil/names.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace kestrin::anvil {
namespace {

bytes<128> Field(const std::string& text) {
    bytes<128> field{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 128), field.begin());
    return field;
}

TEST(DecodeName, TakesTheBytesUpToTheFirstZero) {
    struct Case {
        std::string stored;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {std::string("ab\0cd", 5), "ab"},
        {std::string(128, 'x'), std::string(128, 'x')},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeName(Field(c.stored)), c.expected) << c.stored;
}

TEST(DecodeName, RefusesMalformedUtf8) {
    const std::string malformed[] = {
        "a\xFF",             // never a UTF-8 byte
        "\x80",              // continuation without a lead
        "\xC0\x80",          // overlong zero
        "\xE0\x80\xAF",      // overlong slash
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE2\x82",          // cut short by the zero byte
        std::string(127, 'a') + "\xC3",  // cut short by the end of the field
    };
    for (const auto& name : malformed) EXPECT_THROW(DecodeName(Field(name)), Error) << name;
}

TEST(SanitizeName, ReplacesTheNineCharactersControlCharactersAndBrokenUtf8Only) {
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"dir\\sub/file:1", "dir_sub_file_1"},
        {"*?\"<>|", "______"},
        {"a b.c-d_e!~ \x20", "a b.c-d_e!~  "},
        {"\x01tab\there\x1b[2J\x1f\x7f\r\nDone.", "_tab_here_[2J____Done."},
        {"\xE6\x97\xA5:x", "\xE6\x97\xA5_x"},
        // C1: U+0080, U+009B (CSI), U+009F, each one "_"; U+00A0 and U+00A1 stay.
        {"a\xC2\x80" "b\xC2\x9B" "2Jc\xC2\x9F", "a_b_2Jc_"},
        {"\xC2\xA0\xC2\xA1", "\xC2\xA0\xC2\xA1"},
        // Bidirectional formatting: U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
        {"x\xE2\x80\x8E\xE2\x80\x8F", "x__"},
        {"\xE2\x80\xAA\xE2\x80\xAE" "atad.x", "__atad.x"},
        {"\xE2\x81\xA6\xE2\x81\xA9", "__"},
        // Their neighbours stay: U+200D (joiner), U+2029, U+202F, U+2065, U+206A.
        {"\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\x8D\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // Names from a folder need not be UTF-8: each ill-formed piece is one "_".
        {"a\xFF\xFE" "b\xE2\x80", "a__b_"},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeName(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace kestrin::anvil
