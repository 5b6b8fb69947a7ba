#include "anvil/taken_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "platform/folder_listing.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"

namespace kestrin::anvil {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

#ifdef _WIN32
constexpr bool NamesIgnoreCase = true;
#else
constexpr bool NamesIgnoreCase = false;
#endif

using Names = std::vector<std::pair<std::string, anvil::Unused>>;

// The unused names kept, in their order.
Names Unused(const ImportAccount& account) {
    Names names;
    for (const auto& file : account.unused) names.emplace_back(file.name, file.why);
    return names;
}

TEST(TakenFiles, KnowsTheFileTakenForEachEntry) {
    TakenFiles taken(3);
    taken.Take(1, "1-a.data");
    taken.Take(2, "2-b.data");
    EXPECT_EQ(taken.Count(), 2);
    EXPECT_TRUE(taken.Took(1, "1-a.data"));
    EXPECT_TRUE(taken.Took(2, "2-b.data"));
    EXPECT_FALSE(taken.Took(1, "1-b.data")) << "another name for a taken entry";
    EXPECT_FALSE(taken.Took(0, "1-a.data")) << "an entry that took nothing";
    EXPECT_FALSE(taken.Took(2, "1-a.data"));
    EXPECT_FALSE(taken.Took(-1, "1-a.data"));
    EXPECT_FALSE(taken.Took(3, "1-a.data"));
    // The OS finds the same file under either name where it ignores case.
    EXPECT_EQ(taken.Took(1, "1-A.DATA"), NamesIgnoreCase);
}

// A folder of the import, filled by the test.
struct ImportFolder {
    test::TempFolder folder;

    void File(const std::string& name) const { test::WriteFileBytes(folder / name, Bytes{1}); }
    void Folder(const std::string& name) const { fs::create_directory(folder.Path() / name); }
    ImportAccount Account(const TakenFiles& taken) const {
        platform::FolderListing listing(folder.Path().string());
        ImportAccount account;
        NoteUnusedFiles(listing, taken, account);
        return account;
    }
};

// Only what looks meant for the import counts: names that end with the extension of the
// exported files, and are no regular file that the rebuild took.
TEST(NoteUnusedFiles, NotesWhatLooksMeantForTheImportAndWasNotTaken) {
    ImportFolder folder;
    TakenFiles taken(4);
    for (const char* name : {"0-a.data", "1-b.data", "1-c.data", "7-x.data", "x.data", "01-b.data", "-1-b.data",
                             "readme.txt", ".data", "0-a.data.txt", "Y.DATA"})
        folder.File(name);
    taken.Take(0, "0-a.data");
    taken.Take(1, "1-b.data");
    // A folder at the name of a file the rebuild took is still no file of it.
    folder.Folder("2-d.data");
    taken.Take(2, "2-d.data");
    folder.Folder("3-e.data");
    Names expected = {
        {"-1-b.data", anvil::Unused::MatchesNoEntry}, {"01-b.data", anvil::Unused::MatchesNoEntry},
        {"1-c.data", anvil::Unused::MatchesNoEntry},  {"2-d.data", anvil::Unused::IsAFolder},
        {"3-e.data", anvil::Unused::IsAFolder},       {"7-x.data", anvil::Unused::MatchesNoEntry},
        {"x.data", anvil::Unused::MatchesNoEntry},
    };
#ifndef _WIN32
    fs::create_symlink(folder.folder.Path() / "0-a.data", folder.folder.Path() / "4-link.data");
    ASSERT_EQ(::mkfifo((folder.folder / "5-pipe.data").c_str(), 0600), 0);
    expected.push_back({"4-link.data", anvil::Unused::IsALink});
    expected.push_back({"5-pipe.data", anvil::Unused::IsNoFile});
#endif
    // The extension as the OS compares names.
    if (NamesIgnoreCase) expected.push_back({"Y.DATA", anvil::Unused::MatchesNoEntry});
    std::sort(expected.begin(), expected.end());
    const auto account = folder.Account(taken);
    EXPECT_EQ(Unused(account), expected);
    EXPECT_EQ(account.unusedCount, static_cast<int64_t>(expected.size()));
}

// The first names in name order are kept, however the folder lists them; the rest are counted.
TEST(NoteUnusedFiles, KeepsTheFirstTwentyNames) {
    ImportFolder folder;
    for (int i = 24; i >= 0; --i) folder.File((i < 10 ? "u0" : "u") + std::to_string(i) + ".data");
    const auto account = folder.Account(TakenFiles(0));
    EXPECT_EQ(account.unusedCount, 25);
    ASSERT_EQ(account.unused.size(), ImportAccount::KeptUnused);
    EXPECT_EQ(account.unused.begin()->name, "u00.data");
    EXPECT_EQ(account.unused.rbegin()->name, "u19.data");
}

// The account of a whole rebuild: a file at an entry's name in another case is that entry's
// file where the OS ignores case, and an unused file elsewhere.
TEST(ImportAccount, TellsWhatTheRebuildTookAndWhatItDidNot) {
    test::ForgeFixture fixture;
    fixture.version = 28;
    fixture.entries = {{test::NameBytes("first"), Bytes{1}}, {test::NameBytes("second"), Bytes{2}}};
    test::TempFolder folder;
    test::WriteFileBytes(folder / "game.forge", test::BuildForge(fixture));
    fs::create_directory(folder.Path() / "out");
    const auto out = (folder.Path() / "out" / "").string();
    test::WriteFileBytes(out + "0-First.data", Bytes{9});
    test::WriteFileBytes(out + "5-extra.data", Bytes{9});
    test::RecordingProgress progress;
    const auto account = test::RebuildArchive(folder / "game.forge", out, progress);
    EXPECT_EQ(account.entries, 2);
    EXPECT_EQ(account.taken, NamesIgnoreCase ? 1 : 0);
    Names expected = {{"5-extra.data", anvil::Unused::MatchesNoEntry}};
    if (!NamesIgnoreCase) expected.insert(expected.begin(), {"0-First.data", anvil::Unused::MatchesNoEntry});
    EXPECT_EQ(Unused(account), expected);
    EXPECT_EQ(account.unusedCount, static_cast<int64_t>(expected.size()));
}

}  // namespace
}  // namespace kestrin::anvil
