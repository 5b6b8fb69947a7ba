/*
 * Checks whole-name pattern matching, then EntryChoices, which chooses an entry when a word equals
 * its index or matches its stored name. Matching ignores case, lets * cover any run, even empty,
 * and lets ? cover exactly one character.
 */
#include "front/entry_choices.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace kestrin::front {
namespace {

using test::PrintTo;

// Each row becomes one test, named by name through RowName.
struct PatternRow {
    const char* name;
    std::string text;
    std::string pattern;
    bool matches;
};

class PatternOf : public testing::TestWithParam<PatternRow> {};

TEST_P(PatternOf, MatchesTheWholeName) {
    EXPECT_EQ(MatchesPattern(GetParam().text, GetParam().pattern), GetParam().matches);
}

// In StarThatMustTakeMore, the first try fails at "c" against "d", so the star must grow to cover
// "abc".
const PatternRow Patterns[] = {
    {"Itself", "textures/ui.dds", "textures/ui.dds", true},
    {"AnotherCase", "Textures/UI.DDS", "textures/ui.dds", true},
    {"OnlyAPart", "textures/ui.dds", "ui.dds", false},
    {"StarForAnExtension", "textures/ui.dds", "*.dds", true},
    {"StarOverAFolder", "textures/ui/menu.dds", "textures*", true},
    {"StarInTheMiddle", "textures/ui/menu.dds", "textures/*menu.dds", true},
    {"StarForNothing", "ui.dds", "ui*.dds", true},
    {"StarsTwice", "a/b/c/d.dds", "*/*.dds", true},
    {"StarThatMustTakeMore", "abcabd", "*abd", true},
    {"StarWithTheWrongEnd", "textures/ui.dds", "*.png", false},
    {"QuestionMarkForOne", "ui1.dds", "ui?.dds", true},
    {"QuestionMarkForNone", "ui.dds", "ui?.dds", false},
    {"QuestionMarkForOneCharacterBeyondAscii", "m\xC3\xBAsica.ogg", "m?sica.ogg", true},
    {"LongerName", "ui.dds.bak", "ui.dds", false},
    {"EmptyPatternForAnEmptyName", "", "", true},
    {"StarForAnEmptyName", "", "*", true},
};
INSTANTIATE_TEST_SUITE_P(Rows, PatternOf, testing::ValuesIn(Patterns), test::RowName());

// Only the index and stored name are set.
anvil::Entry EntryOf(int32_t index, std::string storedName) {
    anvil::Entry entry;
    entry.index = index;
    entry.storedName = std::move(storedName);
    return entry;
}

TEST(EntryChoices, ChooseByIndexOrByPattern) {
    const EntryChoices choices({"12", "*.dds"});
    EXPECT_TRUE(choices.Chooses(EntryOf(12, "level.bin")));
    EXPECT_TRUE(choices.Chooses(EntryOf(3, "ui.DDS")));
    // "12" is compared with the index, not the name, so index 1 is left out.
    EXPECT_FALSE(choices.Chooses(EntryOf(1, "12")));
    EXPECT_FALSE(choices.Chooses(EntryOf(4, "level.bin")));
    // With no words, every entry is chosen.
    EXPECT_TRUE(EntryChoices({}).Chooses(EntryOf(4, "level.bin")));
}

}  // namespace
}  // namespace kestrin::front
