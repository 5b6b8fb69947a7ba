#include "streams/pending_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fixtures/temp_folder.h"
#include "platform/folder_listing.h"
#include "platform/utf16.h"
#include "tests/support/error_text.h"
#include "tests/support/os_errors.h"
#include "tests/support/row_name.h"
#include "tests/support/utf8_path.h"

namespace kestrin {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using test::Bytes;
using test::CountingBytes;
using test::TempFolder;

struct TargetRow {
    const char* name;
    bool existing;  // a file stands at the target before
};

const TargetRow TargetRows[] = {{"NewTarget", false}, {"ExistingTarget", true}};

class PendingFileOf : public testing::TestWithParam<TargetRow> {
protected:
    void SetUp() override {
        if (GetParam().existing) test::WriteFileBytes(target_, Bytes{'o', 'l', 'd'});
    }

    TempFolder folder_;
    std::string target_ = folder_ / "game.forge.NEW";
};

INSTANTIATE_TEST_SUITE_P(Rows, PendingFileOf, testing::ValuesIn(TargetRows), test::RowName());

// Until the commit the bytes go to a temporary of its own beside the target, and the target
// stays as it was.
TEST_P(PendingFileOf, CommitPutsTheFileInPlaceOfTheTarget) {
    {
        PendingFile pending(target_);
        pending.Stream().WriteExact(CountingBytes(5).data(), 5);
        const auto names = test::FolderNames(folder_.Path());
        ASSERT_EQ(names.size(), GetParam().existing ? 2u : 1u);
        const std::string temporary = names.front() == "game.forge.NEW" ? names.back() : names.front();
        EXPECT_TRUE(temporary.starts_with("game.forge.NEW.") && temporary.ends_with(".partial")) << temporary;
        EXPECT_EQ(test::ReadFileBytes(folder_ / temporary), CountingBytes(5));
        if (GetParam().existing) {
            EXPECT_EQ(test::ReadFileBytes(target_), (Bytes{'o', 'l', 'd'}));
        }
        pending.Commit();
    }
    EXPECT_EQ(test::FolderNames(folder_.Path()), std::vector<std::string>{"game.forge.NEW"});
    EXPECT_EQ(test::ReadFileBytes(target_), CountingBytes(5));
}

// A failure part way, before the commit, leaves neither a partial file nor a damaged earlier one.
TEST_P(PendingFileOf, WithoutACommitLeavesNothingBehind) {
    {
        PendingFile pending(target_);
        pending.Stream().WriteExact(CountingBytes(5).data(), 5);
    }
    if (GetParam().existing) {
        EXPECT_EQ(test::FolderNames(folder_.Path()), std::vector<std::string>{"game.forge.NEW"});
        EXPECT_EQ(test::ReadFileBytes(target_), (Bytes{'o', 'l', 'd'}));
    } else {
        EXPECT_TRUE(fs::is_empty(folder_.Path()));
    }
}

// Two runs writing the same target never share a temporary; the last commit wins.
TEST(PendingFile, TwoAtOnceWriteTemporariesOfTheirOwn) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    std::optional<PendingFile> first(std::in_place, target);
    PendingFile second(target);
    first->Stream().WriteExact(CountingBytes(3, 1).data(), 3);
    second.Stream().WriteExact(CountingBytes(4, 2).data(), 4);
    EXPECT_EQ(test::FolderNames(folder.Path()).size(), 2u);
    first->Commit();
    first.reset();
    EXPECT_EQ(test::ReadFileBytes(target), CountingBytes(3, 1));
    second.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), CountingBytes(4, 2));
}

// The names in the folder as the platform lists them: UTF-8 on every OS.
std::vector<std::string> ListedNames(const TempFolder& folder) {
    platform::FolderListing listing(folder.Path().string());
    std::vector<std::string> names;
    std::string name;
    platform::ItemKind kind{};
    while (listing.Next(name, kind)) names.push_back(name);
    return names;
}

// Whenever the target's own name fits the file system, so does its temporary's: the name is cut
// for the temporary's suffix, at a character's boundary.
TEST(PendingFile, TargetOfTheLongestNameGetsATemporaryThatFits) {
    TempFolder folder;
    std::string name = "a";
    while (name.size() + 2 <= 255) name += "\xC3\xA9";
    const std::string target = test::Utf8(folder.Path() / test::FromUtf8(name));
    PendingFile pending(target);
    const auto names = ListedNames(folder);
    ASSERT_EQ(names.size(), 1u);
    const std::string& temporary = names.front();
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(platform::IsValidUtf8(temporary)) << temporary;
    EXPECT_TRUE(temporary.ends_with(".partial")) << temporary;
    EXPECT_EQ(temporary.substr(0, 200), name.substr(0, 200));
    pending.Commit();
    EXPECT_EQ(ListedNames(folder), std::vector<std::string>{name});
}

// Found before anything is written: the target could not be replaced in the end.
TEST(PendingFile, FolderAtTheTargetIsItsCreateError) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    fs::create_directory(target);
    EXPECT_EQ(test::ErrorText([&] { PendingFile pending(target); }),
              "Cannot create file \"" + target + "\". " + test::OsFailureText(test::OsFailure::FolderAsFile));
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"game.forge.NEW"});
    EXPECT_TRUE(fs::is_empty(target));
}

TEST(PendingFile, MissingFolderIsTheTargetsCreateError) {
    TempFolder folder;
    const std::string target = folder / "missing/game.forge.NEW";
    EXPECT_EQ(test::ErrorText([&] { PendingFile pending(target); }),
              "Cannot create file \"" + (folder.Path() / "missing" / "game.forge.NEW").string() + "\". " +
                  test::OsFailureText(test::OsFailure::MissingFolder));
}

#ifndef _WIN32
// A private source gives a private file, which nobody else could open even before its
// permissions were set.
TEST(PendingFile, TakesThePermissionsOfTheFileGiven) {
    TempFolder folder;
    test::WriteFileBytes(folder / "game.forge", CountingBytes(5));
    fs::permissions(folder.Path() / "game.forge", fs::perms::owner_read | fs::perms::owner_write);
    FileStream source(folder / "game.forge", FileStream::Mode::OpenRead);
    const std::string target = folder / "game.forge.NEW";
    {
        PendingFile pending(target, &source);
        pending.Commit();
    }
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}
#endif

}  // namespace
}  // namespace kestrin
