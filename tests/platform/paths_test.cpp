/*
 * Checks how a path is split into its folder part and its file name, how a separator is added at
 * its end and how it is written natively, using one table of paths per platform so that each row
 * shows how that OS reads the path. On POSIX a further test shows that folder creation treats
 * backslashes as ordinary characters of a name.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_folder.h"
#include "platform/filesystem.h"
#include "tests/support/row_name.h"

namespace kestrin::platform {
namespace {

using test::PrintTo;

// One path and what each helper must give for it; in these rows the trailing separator is appended
// unless the path already ends in one, as "out/" becomes "out/\" on Windows.
struct PathRow {
    const char* name;
    std::string path;
    std::string fileName;
    std::string folderPart;
    std::string withTrailingSeparator;
    std::string nativeForm;
};

class PathOf : public testing::TestWithParam<PathRow> {};

// Each helper is checked against its own field, so a failing row shows which of the four splits
// differently.
TEST_P(PathOf, SplitsAsTheOSDoes) {
    const auto& row = GetParam();
    EXPECT_EQ(FileName(row.path), row.fileName);
    EXPECT_EQ(FolderPart(row.path), row.folderPart);
    EXPECT_EQ(WithTrailingSeparator(row.path), row.withTrailingSeparator);
    // On Windows the native form only turns "/" into "\", so "dir/a.forge" becomes "dir\a.forge";
    // on POSIX every row keeps its text.
    EXPECT_EQ(NativeForm(row.path), row.nativeForm);
}

#ifdef _WIN32
// "\" and "/" separate folders, ":" ends a drive; a name is shown after the last "\" or ":", as
// Windows programs show it, and "/" becomes "\" where the path is written.
const PathRow Paths[] = {
    {"NameAlone", "game.forge", "game.forge", "", "game.forge\\", "game.forge"},
    {"Absolute", "C:\\games\\a.forge", "a.forge", "C:\\games\\", "C:\\games\\a.forge\\", "C:\\games\\a.forge"},
    {"FolderEndingWithItsSeparator", "C:\\games\\", "", "C:\\games\\", "C:\\games\\", "C:\\games\\"},
    {"DriveRelative", "C:a.forge", "a.forge", "C:", "C:a.forge\\", "C:a.forge"},
    {"SlashSeparatesFoldersOnly", "dir/a.forge", "dir/a.forge", "dir/", "dir/a.forge\\", "dir\\a.forge"},
    {"SlashAtTheEnd", "out/", "out/", "out/", "out/\\", "out\\"},
    {"BackslashInAName", "we\\ird.forge", "ird.forge", "we\\", "we\\ird.forge\\", "we\\ird.forge"},
    {"ColonInAName", "sounds:intro.wav", "intro.wav", "sounds:", "sounds:intro.wav\\", "sounds:intro.wav"},
    {"UpAndAway", "out\\..\\..\\elsewhere", "elsewhere", "out\\..\\..\\", "out\\..\\..\\elsewhere\\",
     "out\\..\\..\\elsewhere"},
    {"Network", "\\\\server\\share\\a.forge", "a.forge", "\\\\server\\share\\", "\\\\server\\share\\a.forge\\",
     "\\\\server\\share\\a.forge"},
};
#else
// "/" is the only separator; "\" and ":" are ordinary characters of a name.
const PathRow Paths[] = {
    {"NameAlone", "game.forge", "game.forge", "", "game.forge/", "game.forge"},
    {"Absolute", "/games/a.forge", "a.forge", "/games/", "/games/a.forge/", "/games/a.forge"},
    {"Root", "/", "", "/", "/", "/"},
    {"FolderEndingWithItsSeparator", "games/", "", "games/", "games/", "games/"},
    {"BackslashInAName", "we\\ird.forge", "we\\ird.forge", "", "we\\ird.forge/", "we\\ird.forge"},
    {"BackslashInANameInAFolder", "dir/we\\ird.forge", "we\\ird.forge", "dir/", "dir/we\\ird.forge/",
     "dir/we\\ird.forge"},
    {"BackslashAtTheEnd", "out\\", "out\\", "", "out\\/", "out\\"},
    {"UpAndAwayIsOneName", "out\\..\\..\\elsewhere", "out\\..\\..\\elsewhere", "", "out\\..\\..\\elsewhere/",
     "out\\..\\..\\elsewhere"},
    {"DriveLetterIsPartOfTheName", "C:a.forge", "C:a.forge", "", "C:a.forge/", "C:a.forge"},
    {"ColonInAName", "sounds:intro.wav", "sounds:intro.wav", "", "sounds:intro.wav/", "sounds:intro.wav"},
    {"WindowsPath", "C:\\games\\a.forge", "C:\\games\\a.forge", "", "C:\\games\\a.forge/", "C:\\games\\a.forge"},
};
#endif
// Only the table of the platform being built is compiled, so the same suite runs different rows on
// each platform.
INSTANTIATE_TEST_SUITE_P(Rows, PathOf, testing::ValuesIn(Paths), test::RowName());

#ifndef _WIN32
// Folders made from such a name stay inside the folder given: "\.." climbs nowhere.
TEST(Paths, BackslashesMakeNoFoldersOnPosix) {
    test::TempFolder folder;
    // Backslashes and dots are ordinary characters on POSIX, so this must make one folder with the
    // whole name and must not climb out of the test folder.
    CreateFolders(folder / "out\\..\\..\\elsewhere");
    // Exactly one folder, carrying the full name as given, must then be inside the test folder.
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"out\\..\\..\\elsewhere"});
}
#endif

}  // namespace
}  // namespace kestrin::platform
