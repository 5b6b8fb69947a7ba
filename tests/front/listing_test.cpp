// Listing an archive (-l) and exporting chosen entries (-e <archive> <folder> <entry>...), through
// the built executable, natively and as kestrin.exe under Wine.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// The samples' entries, and six more, so that the indexes take two columns.
std::vector<FixtureEntry> ElevenEntries() {
    auto entries = SampleEntries();
    for (std::size_t size = 1; size <= 6; ++size) entries.push_back({NameBytes("e"), CountingBytes(size * 100)});
    return entries;
}

const Lines Listed = {
    "Listing files of a.forge...",
    "",
    " 0          51  0-readme.data",
    " 1        3000  1-levels_level1.bin.data",
    " 2          33  2-sounds_intro.wav.data",
    " 3          22  3-m\xC3\xBAsica.ogg.data",
    " 4           0  4-empty.data",
    " 5         100  5-e.data",
    " 6         200  6-e.data",
    " 7         300  7-e.data",
    " 8         400  8-e.data",
    " 9         500  9-e.data",
    "10         600  10-e.data",
    "",
    "11 entries, 5206 bytes.",
    "",
};

class ListingOf : public testing::TestWithParam<ArchiveLayout> {};

// One line an entry, in index order, with its size and its exported file's name in aligned
// columns, then the total; nothing is written.
TEST_P(ListingOf, ShowsEveryEntryAndTheTotal) {
    Session session;
    const Bytes archive = BuildForge(FixtureOf(GetParam(), ElevenEntries()));
    session.Put("a.forge", archive);
    const auto result = session.Run({"-l", "a.forge"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, Join({Banner, Listed}));
    EXPECT_EQ(session.Names(), Lines{"a.forge"});
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListingOf, testing::ValuesIn(SampleLayouts), RowName());

// The archive is checked as for an export, with the same errors.
TEST(Listing, OfADamagedArchiveIsItsError) {
    Session session;
    const auto fixture = FixtureOf(SampleLayouts[3], SampleEntries());
    Bytes archive = BuildForge(fixture);
    archive.resize(archive.size() - 10);
    session.Put("a.forge", archive);
    const auto result = session.Run({"-l", "a.forge"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines,
              Join({Banner,
                    {"Listing files of a.forge...", "",
                     "ERROR: The data of entry 3 (3-m\xC3\xBAsica.ogg.data) runs past the end of the archive."}}));
    EXPECT_EQ(session.Names(), Lines{"a.forge"});
}

TEST(Listing, OfNoArchiveOrWithAFolderIsAnError) {
    Session session;
    EXPECT_EQ(session.Run({"-l", "missing.forge"}).lines,
              Join({Banner, {"Listing files of missing.forge...", "", "ERROR: File not found. Aborting..."}}));
    const auto extra = session.Run({"-l", "a.forge", "out"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(extra.lines,
              Join({Banner, {"Error: Extra command-line argument (out)! Put a path with blanks in quotes."}, Usage}));
    const auto missing = session.Run({"-l"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.lines, Join({Banner, {"Error: Missing command-line argument!"}, Usage}));
}

struct ChosenRow {
    const char* name;
    std::vector<std::string> chosen;
    Lines exported;  // the names of the files written, in index order
};

class ChosenEntries : public testing::TestWithParam<ChosenRow> {};

// Each chosen entry is exported as in a full export, under the same name, with the same line.
TEST_P(ChosenEntries, AreExportedAlone) {
    Session session;
    const auto fixture = FixtureOf(SampleLayouts[3], SampleEntries());
    session.Put("a.forge", BuildForge(fixture));
    std::vector<std::string> arguments = {"-e", "a.forge", "out"};
    arguments.insert(arguments.end(), GetParam().chosen.begin(), GetParam().chosen.end());
    const auto result = session.Run(arguments);
    Lines lines = {"Exporting files from a.forge to out...", "", ""};
    for (const auto& name : GetParam().exported) lines.push_back("Exporting " + name);
    lines.insert(lines.end(), {"Done.", ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, Join({Banner, lines}));
    EXPECT_EQ(session.Names("out"), GetParam().exported);
    for (const auto& name : GetParam().exported) {
        const auto index = static_cast<std::size_t>(std::stoi(name));
        EXPECT_EQ(ReadFileBytes(session.Path("out/" + name)), fixture.entries[index].data) << name;
    }
}

const ChosenRow ChosenRows[] = {
    {"AnIndex", {"1"}, {"1-levels_level1.bin.data"}},
    {"APatternInAnotherCase", {"*.OGG"}, {"3-m\xC3\xBAsica.ogg.data"}},
    {"APatternOverAFolder", {"levels/*"}, {"1-levels_level1.bin.data"}},
    {"AQuestionMarkForACharacter", {"m?sica.ogg"}, {"3-m\xC3\xBAsica.ogg.data"}},
    {"Several", {"4", "sounds*", "0"}, {"0-readme.data", "2-sounds_intro.wav.data", "4-empty.data"}},
    {"OneEntryTwice", {"2", "*intro*"}, {"2-sounds_intro.wav.data"}},
    {"None",
     {},
     {"0-readme.data", "1-levels_level1.bin.data", "2-sounds_intro.wav.data", "3-m\xC3\xBAsica.ogg.data",
      "4-empty.data"}},
};
INSTANTIATE_TEST_SUITE_P(Rows, ChosenEntries, testing::ValuesIn(ChosenRows), RowName());

// Most often a path with blanks that lost its quotes: it fails before any folder is made.
TEST(ChosenEntries, OneThatChoosesNothingIsAnArgumentError) {
    Session session;
    session.Put("a.forge", BuildForge(FixtureOf(SampleLayouts[3], SampleEntries())));
    const auto result = session.Run({"-e", "a.forge", "My", "Mods", "0"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.lines, Join({Banner,
                                  {"Exporting files from a.forge to My...", "",
                                   "Error: No entry is chosen by (Mods)! Put a path with blanks in quotes."},
                                  Usage}));
    EXPECT_EQ(session.Names(), Lines{"a.forge"});
}

}  // namespace
}  // namespace kestrin::test
