/*
 * Checks that a choice survives EncodeChoice and DecodeChoice unchanged, and that any other byte
 * string decodes to no choice.
 */
#include "dialog/fltk/choice.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrin::dialog::fltk {
namespace {

using namespace std::string_literals;

TEST(FltkChoice, ComesBackAsItWasSent) {
    const Choice choices[] = {
        {"-e", "/home/me/Game/DataPC.forge", "/home/me/out"},
        {"-i", "/tmp/a b/new\nline.forge", "/tmp/\xc3\xa9t\xc3\xa9"},
        {"", "", ""},
    };
    // The cases include spaces, a newline, UTF-8 bytes and three empty values.
    for (const auto& choice : choices) EXPECT_EQ(DecodeChoice(EncodeChoice(choice)), choice) << choice.archivePath;
}

TEST(FltkChoice, AnythingButThreeWholeValuesIsNoChoice) {
    // The strings rejected are: empty, missing the third value, a third value without its closing
    // NUL, a fourth value, and an empty fourth.
    const std::string cases[] = {
        "", "-e\0/a.forge\0"s, "-e\0/a.forge\0/out"s, "-e\0/a.forge\0/out\0extra"s, "-e\0/a.forge\0/out\0\0"s,
    };
    for (const auto& bytes : cases) EXPECT_FALSE(DecodeChoice(bytes).has_value()) << testing::PrintToString(bytes);
}

}  // namespace
}  // namespace kestrin::dialog::fltk
