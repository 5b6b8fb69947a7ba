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

// Linux writes the file without a name until it is whole; Windows under a temporary name of its
// own beside the target, which is then the only other name in the folder.
#ifdef __linux__
constexpr bool WaitsUnnamed = true;
#else
constexpr bool WaitsUnnamed = false;
#endif

// The names in the folder other than `target`'s.
std::vector<std::string> OtherNames(const TempFolder& folder, const std::string& target) {
    std::vector<std::string> names;
    for (const auto& name : test::FolderNames(folder.Path()))
        if (name != fs::path(target).filename().string()) names.push_back(name);
    return names;
}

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

    // While the file is written, nothing but its own temporary stands beside the target, and
    // the target is as it was.
    void ExpectWaiting() {
        const auto others = OtherNames(folder_, target_);
        if (WaitsUnnamed) {
            EXPECT_TRUE(others.empty());
        } else {
            ASSERT_EQ(others.size(), 1u);
            EXPECT_TRUE(others.front().starts_with("game.forge.NEW.") && others.front().ends_with(".partial"))
                << others.front();
        }
        if (GetParam().existing) {
            EXPECT_EQ(test::ReadFileBytes(target_), (Bytes{'o', 'l', 'd'}));
        } else {
            EXPECT_FALSE(fs::exists(target_));
        }
    }

    TempFolder folder_;
    std::string target_ = folder_ / "game.forge.NEW";
};

INSTANTIATE_TEST_SUITE_P(Rows, PendingFileOf, testing::ValuesIn(TargetRows), test::RowName());

TEST_P(PendingFileOf, CommitPutsTheFileInPlaceOfTheTarget) {
    {
        PendingFile pending(target_);
        pending.Stream().WriteExact(CountingBytes(5).data(), 5);
        ExpectWaiting();
        EXPECT_TRUE(pending.Commit());
    }
    EXPECT_EQ(test::FolderNames(folder_.Path()), std::vector<std::string>{"game.forge.NEW"});
    EXPECT_EQ(test::ReadFileBytes(target_), CountingBytes(5));
}

// A failure part way, before the commit, leaves neither a partial file nor a damaged earlier one.
TEST_P(PendingFileOf, WithoutACommitLeavesNothingBehind) {
    {
        PendingFile pending(target_);
        pending.Stream().WriteExact(CountingBytes(5).data(), 5);
        ExpectWaiting();
    }
    if (GetParam().existing) {
        EXPECT_EQ(test::FolderNames(folder_.Path()), std::vector<std::string>{"game.forge.NEW"});
        EXPECT_EQ(test::ReadFileBytes(target_), (Bytes{'o', 'l', 'd'}));
    } else {
        EXPECT_TRUE(fs::is_empty(folder_.Path()));
    }
}

// The file open for reading keeps its name; the pending file is discarded.
TEST_P(PendingFileOf, CommitOverTheSpareFileLeavesItAsItWas) {
    test::WriteFileBytes(target_, Bytes{'s', 'r', 'c'});
    FileStream spare(target_, FileStream::Mode::OpenRead);
    {
        PendingFile pending(target_);
        pending.Stream().WriteExact(CountingBytes(5).data(), 5);
        EXPECT_FALSE(pending.Commit(&spare));
    }
    EXPECT_EQ(test::FolderNames(folder_.Path()), std::vector<std::string>{"game.forge.NEW"});
    EXPECT_EQ(test::ReadFileBytes(target_), (Bytes{'s', 'r', 'c'}));
}

// Two runs writing the same target never share a file; the last commit wins.
TEST(PendingFile, TwoAtOnceWriteFilesOfTheirOwn) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    std::optional<PendingFile> first(std::in_place, target);
    PendingFile second(target);
    first->Stream().WriteExact(CountingBytes(3, 1).data(), 3);
    second.Stream().WriteExact(CountingBytes(4, 2).data(), 4);
    first->Commit();
    first.reset();
    EXPECT_EQ(test::ReadFileBytes(target), CountingBytes(3, 1));
    second.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), CountingBytes(4, 2));
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"game.forge.NEW"});
}

// The names in the folder as the platform lists them: UTF-8 on every OS.
std::vector<std::string> ListedNames(const TempFolder& folder) {
    platform::FolderListing listing(folder.Path().string());
    std::vector<std::string> names;
    while (auto item = listing.Next()) names.push_back(item->name);
    return names;
}

// Whenever the target's own name fits the file system, so does the temporary name it may be
// given on its way (always on Windows; on Linux when the target's name is taken): the name is
// cut for the temporary's suffix, at a character's boundary.
TEST(PendingFile, TargetOfTheLongestNameIsReplaced) {
    TempFolder folder;
    std::string name = "a";
    while (name.size() + 2 <= 255) name += "\xC3\xA9";
    const auto path = folder.Path() / test::FromUtf8(name);
    const std::string target = test::Utf8(path);
    test::WriteFileBytes(path, Bytes{'o', 'l', 'd'});
    PendingFile pending(target);
    pending.Stream().WriteExact(CountingBytes(5).data(), 5);
    for (const auto& listed : ListedNames(folder)) {
        EXPECT_LE(listed.size(), 255u);
        EXPECT_TRUE(platform::IsValidUtf8(listed)) << listed;
    }
    EXPECT_TRUE(pending.Commit());
    EXPECT_EQ(ListedNames(folder), std::vector<std::string>{name});
    EXPECT_EQ(test::ReadFileBytes(path), CountingBytes(5));
}

// A folder at the target stays, and is the target's create error.
TEST(PendingFile, FolderAtTheTargetIsItsCreateError) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    fs::create_directory(target);
    PendingFile pending(target);
    EXPECT_EQ(test::ErrorText([&] { pending.Commit(); }),
              "Cannot create file \"" + target + "\". " + test::OsFailureText(test::OsFailure::FolderAsFile));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST(PendingFile, MissingFolderIsTheTargetsCreateError) {
    TempFolder folder;
    const std::string target = folder / "missing/game.forge.NEW";
    EXPECT_EQ(test::ErrorText([&] { PendingFile pending(target); }),
              "Cannot create file \"" + (folder.Path() / "missing" / "game.forge.NEW").string() + "\". " +
                  test::OsFailureText(test::OsFailure::MissingFolder));
}

// Writing it part way names the target, whose name its errors carry.
TEST(PendingFile, ErrorsNameTheTarget) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    PendingFile pending(target);
    EXPECT_EQ(pending.Stream().Path(), target);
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

struct PermissionsRow {
    const char* name;
    fs::perms permissions;
};

class PendingFileWithPermissions : public testing::TestWithParam<PermissionsRow> {};

// A copy of a file is exactly as open as the file, the umask not applied.
TEST_P(PendingFileWithPermissions, TakesThoseOfTheOtherFile) {
    TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(5));
    fs::permissions(folder.Path() / "source", GetParam().permissions);
    FileStream source(folder / "source", FileStream::Mode::OpenRead);
    const mode_t mask = ::umask(0077);
    {
        PendingFile pending(folder / "copy", &source);
        pending.Commit();
    }
    ::umask(mask);
    EXPECT_EQ(fs::status(folder.Path() / "copy").permissions(), GetParam().permissions);
}

const PermissionsRow PermissionsRows[] = {
    {"Private", fs::perms::owner_read | fs::perms::owner_write},
    {"ReadableByAll", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    {"ExecutableByTheOwner", fs::perms::owner_all},
};
INSTANTIATE_TEST_SUITE_P(Rows, PendingFileWithPermissions, testing::ValuesIn(PermissionsRows), test::RowName());

// Without a file to copy, a new file is as open as the umask lets any new file be.
TEST(PendingFile, WithoutPermissionsGivenTakesThoseOfAnyNewFile) {
    TempFolder folder;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    {
        PendingFile pending(folder / "new");
        pending.Commit();
    }
    EXPECT_EQ(static_cast<mode_t>(fs::status(folder.Path() / "new").permissions()), 0666 & ~mask);
}

// What stands at the target is replaced, never written through.
TEST(PendingFile, CommitReplacesALinkAtTheTarget) {
    TempFolder folder;
    test::WriteFileBytes(folder / "victim", CountingBytes(3));
    fs::create_symlink(folder / "victim", folder / "target");
    {
        PendingFile pending(folder / "target");
        pending.Stream().WriteExact(CountingBytes(5, 7).data(), 5);
        pending.Commit();
    }
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "target"));
    EXPECT_EQ(test::ReadFileBytes(folder / "target"), CountingBytes(5, 7));
    EXPECT_EQ(test::ReadFileBytes(folder / "victim"), CountingBytes(3));
}
#endif

}  // namespace
}  // namespace kestrin
