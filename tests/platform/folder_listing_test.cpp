/*
 * Tests the folder listing, which hands out the items of one folder one at a time, each with its
 * name and kind, and tests the file-name comparison and hash that the import relies on. ListAll
 * drains a listing through Next until it gives no value, checks that it stays ended, and sorts the
 * result so that expectations do not depend on the OS's order. Table rows cover two kinds of path
 * that cannot be listed, whose error must name the full path and the OS reason. Other rows give
 * pairs of names that must compare and hash alike exactly where the platform treats them as one
 * file.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fixtures/temp_folder.h"
#include "platform/error.h"
#include "tests/support/error_text.h"
#include "tests/support/os_errors.h"
#include "tests/support/row_name.h"
#include "tests/support/utf8_path.h"

namespace kestrin::platform {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using Items = std::vector<std::pair<std::string, ItemKind>>;

#ifdef _WIN32
// Windows compares file names without regard to case and POSIX compares them byte for byte; each
// name-pair row picks its expected answer by this flag.
constexpr bool NamesIgnoreCase = true;
#else
constexpr bool NamesIgnoreCase = false;
#endif

// Every item of the listing, sorted: the OS gives them in an order of its own.
Items ListAll(const std::string& folder) {
    FolderListing listing(folder);
    Items items;
    while (auto item = listing.Next()) items.emplace_back(item->name, item->kind);
    EXPECT_FALSE(listing.Next().has_value()) << "the end stays the end";
    std::sort(items.begin(), items.end());
    return items;
}

TEST(FolderListing, GivesEveryNameWithItsKind) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "file.data", {1});
    // A name beyond ASCII, given as UTF-8 bytes; FromUtf8 makes the native path from it, and the
    // listing must give back these same bytes.
    const std::string utf8Name = "K\xC3\xA9\xE6\x97\xA5.data";
    test::WriteFileBytes(folder.Path() / test::FromUtf8(utf8Name), {2});
    fs::create_directory(folder.Path() / "folder");
    // A folder inside a folder: the listing goes one level deep, so "inside" must not appear.
    fs::create_directory(folder.Path() / "folder" / "inside");
    Items expected = {{utf8Name, ItemKind::File}, {"file.data", ItemKind::File}, {"folder", ItemKind::Folder}};
#ifndef _WIN32
    // Links are reported as links and not followed: "link" points at a folder and "dangling" at
    // nothing, yet both must come out as Link.
    fs::create_symlink(folder.Path() / "folder", folder.Path() / "link");
    fs::create_symlink(folder.Path() / "gone", folder.Path() / "dangling");
    // A named pipe is neither a file, a folder nor a link, so it must come out as Other.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    expected.insert(expected.end(),
                    {{"dangling", ItemKind::Link}, {"link", ItemKind::Link}, {"pipe", ItemKind::Other}});
    // Sorted again because "dangling" sorts before the names already there, and ListAll compares a
    // sorted list.
    std::sort(expected.begin(), expected.end());
#endif
    EXPECT_EQ(ListAll(folder.Path().string()), expected);
}

TEST(FolderListing, EmptyFolderGivesNothing) {
    test::TempFolder folder;
    EXPECT_TRUE(ListAll(folder.Path().string()).empty());
    // The same folder named with a trailing separator must list the same way and must not fail.
    EXPECT_TRUE(ListAll((folder.Path() / "").string()).empty()) << "with its trailing separator";
}

struct FailureRow {
    const char* name;
    std::string path;  // inside the test's folder, which holds the file file.data
    test::OsFailure failure;
};

class FolderListingOf : public testing::TestWithParam<FailureRow> {};

TEST_P(FolderListingOf, NoFolderNamesTheFullPathAndTheReason) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "file.data", {1});
    // The row's name is joined to the test folder; for "file.data" the path exists but is a file,
    // so listing it must fail with the file-as-folder reason.
    const std::string path = folder / GetParam().path;
    EXPECT_EQ(test::ErrorText([&] { FolderListing listing(path); }),
              "Cannot read the folder \"" + path + "\". " + test::OsFailureText(GetParam().failure));
}

const FailureRow Failures[] = {
    {"MissingFolder", "missing", test::OsFailure::MissingFolder},
    {"File", "file.data", test::OsFailure::FileAsFolder},
};
INSTANTIATE_TEST_SUITE_P(Rows, FolderListingOf, testing::ValuesIn(Failures), test::RowName());

struct NamePairRow {
    const char* name;
    std::string one;
    std::string other;
    bool sameOnPosix;
    bool sameOnWindows;
};

class FileNamesOf : public testing::TestWithParam<NamePairRow> {};

// The same where the OS takes them for the same, and their hashes with them: the import tells
// the files it took by these hashes.
TEST_P(FileNamesOf, AreTheSameAsTheOSComparesThem) {
    const auto& row = GetParam();
    const bool same = NamesIgnoreCase ? row.sameOnWindows : row.sameOnPosix;
    EXPECT_EQ(SameFileName(row.one, row.other), same);
    EXPECT_EQ(SameFileName(row.other, row.one), same);
    // Equal hashes are required exactly when the names match: "0-First.DATA" and "0-first.data"
    // must hash alike on Windows and differ on POSIX.
    EXPECT_EQ(FileNameHash(row.one) == FileNameHash(row.other), same);
}

// Case differences, including those beyond ASCII, count as the same name only where names ignore
// case; in these rows a trailing space, a different separator or an accent makes the names differ
// on both platforms.
const NamePairRow NamePairs[] = {
    {"Equal", "0-a.data", "0-a.data", true, true},
    {"Empty", "", "", true, true},
    {"CaseOfAscii", "0-First.DATA", "0-first.data", false, true},
    {"CaseBeyondAscii", "0-\xC3\x89t\xC3\xA9.data", "0-\xC3\xA9t\xC3\xA9.data", false, true},
    {"CaseOfCyrillic", "\xD0\x96.data", "\xD0\xB6.data", false, true},
    {"OneLetterApart", "0-a.data", "0-b.data", false, false},
    {"OneLonger", "0-a.data", "0-a.data ", false, false},
    {"PrefixOfTheOther", "0-a", "0-a.data", false, false},
    {"SeparatorsApart", "a\\b", "a/b", false, false},
    {"AccentApart", "e.data", "\xC3\xA9.data", false, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, FileNamesOf, testing::ValuesIn(NamePairs), test::RowName());

}  // namespace
}  // namespace kestrin::platform
