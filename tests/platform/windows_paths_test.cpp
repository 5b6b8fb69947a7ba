// What only Windows does: drive letters, characters refused in names, the extended-length
// form for long paths, UTF-16 names, console handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/os_console.h"
#include "platform/paths.h"
#include "streams/file_stream.h"
#include "streams/pending_file.h"
#include "tests/support/os_errors.h"
#include "tests/support/error_text.h"
#include "tests/support/row_name.h"
#include "tests/support/utf8_path.h"
#include "fixtures/temp_folder.h"

namespace kestrin::platform {
namespace {

using test::PrintTo;

using test::Bytes;
using test::CountingBytes;
using test::ErrorText;
using test::TempFolder;
using test::Utf8;

// A drive letter this machine does not have, such as "Q:".
std::string MissingDrive() {
    // GetLogicalDrives gives a bitmask in which bit 0 stands for A:, so the bit at letter minus
    // 'A' tells whether that drive exists; Q: is bit 16.
    const DWORD drives = ::GetLogicalDrives();
    // Only Z: down to D: are tried; an empty result stops the malformed-path tests at their
    // ASSERT.
    for (char letter = 'Z'; letter >= 'D'; --letter)
        if ((drives & (1u << (letter - 'A'))) == 0) return std::string(1, letter) + ":";
    return std::string();
}

// A folder path well past the classic limit of 260 characters, with "/" between its folders,
// which Kestrin accepts as well as "\".
std::string LongFolder(const TempFolder& folder) {
    std::string path = Utf8(folder.Path());
    // Six names of 50 letters each add 306 characters to the temp folder's path, so the result is
    // past MAX_PATH whatever the base.
    for (char name = 'a'; name <= 'f'; ++name) path += "/" + std::string(50, name);
    return path;
}

void WriteWholeFile(const std::string& path, const Bytes& bytes) {
    // Written through FileStream and not std::filesystem, so that the program's own long-path and
    // UTF-16 handling is the code under test.
    FileStream stream(path, FileStream::Mode::Create);
    stream.WriteExact(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.Close();
}

Bytes ReadWholeFile(const std::string& path) {
    FileStream stream(path, FileStream::Mode::OpenRead);
    // The buffer is sized from the stream's size and then filled by a single ReadExact.
    Bytes bytes(static_cast<std::size_t>(stream.Size()));
    stream.ReadExact(bytes.data(), stream.Size());
    return bytes;
}

TEST(WindowsPaths, LongPathsCanBeCreatedWrittenReadReplacedAndRemoved) {
    TempFolder folder;
    const std::string deep = LongFolder(folder);
    ASSERT_GT(deep.size(), std::size_t{MAX_PATH});
    CreateFolders(deep);
    // The folders are joined with "/" and the file with "\", so this path mixes both separators.
    const std::string file = deep + "\\entry.data";
    WriteWholeFile(file, CountingBytes(10, 1));
    {
        // Commit must replace the 10-byte file with the 70000 new bytes; the inner block ends the
        // PendingFile's life before the file is read back.
        PendingFile pending(file);
        pending.Stream().WriteExact(CountingBytes(70000, 7).data(), 70000);
        EXPECT_TRUE(pending.Commit());
    }
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(ReadWholeFile(file), CountingBytes(70000, 7));
    // Removal must also work through the long path.
    RemoveFile(file);
    EXPECT_FALSE(FileExists(file));
}

TEST(WindowsPaths, ErrorsShowTheLongFullPathWithoutTheExtendedPrefix) {
    TempFolder folder;
    const std::string missing = LongFolder(folder) + "/missing.data";
    // The native form has backslashes for the slashes; the error must show this form, which must
    // equal the full path, with no extended-length prefix.
    const std::string shown = NativeForm(missing);
    EXPECT_EQ(FullPath(missing), shown);
    // A file under folders that do not exist must be reported with the missing-folder reason.
    EXPECT_EQ(ErrorText([&] { ReadWholeFile(missing); }),
              "Cannot open file \"" + shown + "\". " + test::OsFailureText(test::OsFailure::MissingFolder));
}

TEST(WindowsPaths, NamesOutsideTheAnsiCodePageKeepTheirCharacters) {
    TempFolder folder;
    // é, a CJK character and an emoji; the emoji lies outside the Basic Multilingual Plane, so
    // UTF-16 holds it as a surrogate pair.
    const char8_t name[] = u8"K\u00E9\u65E5\U0001F600.data";
    // Written through the UTF-8 path string and read back through std::filesystem with the char8_t
    // name, so both must reach the same file.
    WriteWholeFile(Utf8(folder.Path()) + "\\" + reinterpret_cast<const char*>(name), CountingBytes(5));
    EXPECT_EQ(test::ReadFileBytes(folder.Path() / name), CountingBytes(5));
}

struct FileExistsRow {
    const char* name;
    std::string path;  // behind the test's folder, which holds the file file.data and the folder folder
    bool expected;
};

class FileExistsOf : public testing::TestWithParam<FileExistsRow> {};

TEST_P(FileExistsOf, HoldsForFilesOnly) {
    TempFolder folder;
    test::WriteFileBytes(folder.Path() / "file.data", CountingBytes(1));
    std::filesystem::create_directory(folder.Path() / "folder");
    // The row's text is appended directly, so its leading separator is part of the row;
    // "/file.data" puts a slash after the base path.
    EXPECT_EQ(FileExists(Utf8(folder.Path()) + GetParam().path), GetParam().expected);
}

// A folder of that name must not count as a file.
const FileExistsRow FileExistsRows[] = {
    {"File", "\\file.data", true},
    {"FileAfterASlash", "/file.data", true},
    {"Folder", "\\folder", false},
    {"MissingName", "\\missing.data", false},
};
INSTANTIATE_TEST_SUITE_P(Rows, FileExistsOf, testing::ValuesIn(FileExistsRows), test::RowName());

struct CreateFoldersRow {
    const char* name;
    std::string path;  // behind the test's folder
};

class CreateFoldersOf : public testing::TestWithParam<CreateFoldersRow> {};

TEST_P(CreateFoldersOf, MakesMissingParentsAndAcceptsExistingFolders) {
    TempFolder folder;
    const std::string path = Utf8(folder.Path()) + GetParam().path;
    // ErrorText gives "no error" when the call throws nothing; an existing folder or a trailing
    // separator must not be an error.
    EXPECT_EQ(ErrorText([&] { CreateFolders(path); }), "no error");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path)));
}

// The empty row asks for the test folder itself, which already exists.
const CreateFoldersRow CreateFoldersRows[] = {
    {"TheFolderItself", ""},
    {"WithItsSeparator", "\\"},
    {"ThreeLevels", "\\one\\two\\three"},
    {"SlashesAndASeparatorAtTheEnd", "/one/two/three/four/"},
};
INSTANTIATE_TEST_SUITE_P(Rows, CreateFoldersOf, testing::ValuesIn(CreateFoldersRows), test::RowName());

// The text with every "{base}" replaced by the test's folder, "{drive}" by a drive this machine
// does not have and "{long}" by a name longer than any path.
std::string Filled(std::string text, const std::string& base, const std::string& drive) {
    // The 33000 characters of {long} are more than even an extended-length path allows.
    const std::pair<std::string, std::string> fields[] = {
        {"{base}", base}, {"{drive}", drive}, {"{long}", std::string(33000, 'x')}};
    // Each search resumes after the value just put in, so a value that itself contains a field is
    // not filled again and the loop ends.
    for (const auto& [field, value] : fields)
        for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    return text;
}

struct MalformedRow {
    const char* name;
    std::string path;
    std::string error;  // how the message begins
};

class CreateFoldersOfAMalformedPath : public testing::TestWithParam<MalformedRow> {};

TEST_P(CreateFoldersOfAMalformedPath, RefusesItBeforeCreatingAnything) {
    const std::string drive = MissingDrive();
    // Without a free drive letter the missing-drive row could not be built.
    ASSERT_FALSE(drive.empty());
    TempFolder folder;
    const std::string base = Utf8(folder.Path());
    const std::string expected = Filled(GetParam().error, base, drive);
    const std::string error = ErrorText([&] { CreateFolders(Filled(GetParam().path, base, drive)); });
    // Only the start of the message is compared, because the text after it may go on; the TooLong
    // row, for example, ends with a space for a following sentence.
    EXPECT_EQ(error.substr(0, expected.size()), expected);
    // The folder must still be empty: a path that is refused anywhere, even below a folder it
    // would make, must create nothing first.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Each refused character is quoted in its message, and a control character is named as such. A
// quote at the end also gets the hint about a "\" in front of it. Device names still count with an
// extension, as in "aux.txt", or with a trailing space, as in "com1 ".
const MalformedRow MalformedPaths[] = {
    {"Empty", "", "The folder path is empty."},
    {"LessThan", "C:\\a<b", "The folder path \"C:\\a<b\" holds \"<\", which Windows does not allow in a path."},
    {"GreaterThan", "C:\\a>b", "The folder path \"C:\\a>b\" holds \">\", which Windows does not allow in a path."},
    {"Quote", "C:\\a\"b", "The folder path \"C:\\a\"b\" holds \"\"\", which Windows does not allow in a path."},
    {"Bar", "C:\\a|b", "The folder path \"C:\\a|b\" holds \"|\", which Windows does not allow in a path."},
    {"QuestionMark", "C:\\a?b", "The folder path \"C:\\a?b\" holds \"?\", which Windows does not allow in a path."},
    {"Star", "C:\\a*b", "The folder path \"C:\\a*b\" holds \"*\", which Windows does not allow in a path."},
    {"ColonAfterTheDrive", "C:\\a:b",
     "The folder path \"C:\\a:b\" holds \":\", which Windows does not allow in a path."},
    {"ControlCharacter", "C:\\a\tb",
     "The folder path \"C:\\a\tb\" holds a control character, which Windows does not allow in a path."},
    {"RefusedBelowAFolderItWouldMake", "{base}\\made\\not<made",
     "The folder path \"{base}\\made\\not<made\" holds \"<\", which Windows does not allow in a path."},
    {"QuoteAtTheEnd", "C:\\mods\"",
     "The folder path \"C:\\mods\"\" holds \"\"\", which Windows does not allow in a path. A \"\\\" in front of a "
     "closing quote makes the quote part of the path: drop that \"\\\"."},
    {"DeviceName", "CON",
     "The folder path \"CON\" holds \"CON\", a name that Windows keeps for a device: no folder can have it."},
    {"DeviceNameWithAnExtension", "{base}\\aux.txt",
     "The folder path \"{base}\\aux.txt\" holds \"aux.txt\", a name that Windows keeps for a device: no folder can "
     "have it."},
    {"DeviceNameInsideThePath", "{base}/com1 /x",
     "The folder path \"{base}/com1 /x\" holds \"com1 \", a name that Windows keeps for a device: no folder can have "
     "it."},
    {"MissingDrive", "{drive}\\x", "The folder path \"{drive}\\x\" names the drive {drive}\\, which does not exist."},
    {"TooLong", "{base}\\{long}", "The folder path \"{base}\\{long}\" is too long. "},
};
INSTANTIATE_TEST_SUITE_P(Rows, CreateFoldersOfAMalformedPath, testing::ValuesIn(MalformedPaths), test::RowName());

struct HeldRow {
    const char* name;
    DWORD sharing;  // what the other holder of the file lets others do
    bool replaced;
};

class PendingFileOverAHeldFile : public testing::TestWithParam<HeldRow> {};

// A file that another program holds is replaced in one step where it lets others remove it (not
// removed, leaving its name taken until the holder lets go); otherwise the error says that another
// program has it, and the file stays as it was.
TEST_P(PendingFileOverAHeldFile, IsReplacedOrNamedAsHeld) {
    TempFolder folder;
    const std::string target = folder / "old.data";
    WriteWholeFile(target, CountingBytes(9));
    // The file is opened with the row's sharing mode and stays open through the commit; the handle
    // is closed only after the PendingFile is gone.
    const HANDLE held = ::CreateFileW(std::filesystem::path(target).c_str(), GENERIC_READ, GetParam().sharing, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string error;
    {
        PendingFile pending(target);
        pending.Stream().WriteExact(CountingBytes(3, 1).data(), 3);
        // The commit's failure is captured as text inside the block, so the PendingFile's
        // destructor runs before the handle is closed.
        error = ErrorText([&] { pending.Commit(); });
    }
    ::CloseHandle(held);
    if (GetParam().replaced) {
        EXPECT_EQ(error, "no error");
        EXPECT_EQ(ReadWholeFile(target), CountingBytes(3, 1));
    } else {
        EXPECT_EQ(error, "Cannot create file \"" + target + "\". held by another program");
        EXPECT_EQ(ReadWholeFile(target), CountingBytes(9));
    }
    // Either way only old.data remains: no pending or set-aside file is left in the folder.
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"old.data"});
}

// An exported file that another program has open for writing, letting nobody read it, is named
// with that reason rather than Wine's "Sharing violation.".
TEST(OpenIfFile, OfAFileHeldForWritingSaysAnotherProgramHasIt) {
    TempFolder folder;
    const std::string path = folder / "0-a.data";
    WriteWholeFile(path, CountingBytes(9));
    // A sharing mode of 0 lets no other open succeed, not even for reading, while the handle is
    // held.
    const HANDLE held = ::CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // OpenIfFile must give this reason, the same one the pending-file test expects, while the file
    // is held.
    EXPECT_EQ(ErrorText([&] { FileStream::OpenIfFile(path); }),
              "Cannot open file \"" + path + "\". held by another program");
    ::CloseHandle(held);
}

// FILE_SHARE_DELETE is the only difference between the rows and decides whether the replacement
// can happen while the file is held.
const HeldRow HeldRows[] = {
    {"LettingOthersRemoveIt", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    {"KeepingItFromRemoval", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, PendingFileOverAHeldFile, testing::ValuesIn(HeldRows), test::RowName());

TEST(ExecutableFolder, HoldsThisProgram) {
    const auto folder = ExecutableFolder();
    ASSERT_TRUE(folder);
    // The folder ends with "\", so a file name can be appended directly, as the next check does.
    EXPECT_EQ(folder->back(), '\\') << *folder;
    EXPECT_TRUE(FileExists(*folder + "platform_tests.exe")) << *folder;
}

// Redirects one standard handle to a pipe while it lives.
class PipedStandardHandle {
public:
    // The current handle is saved before the pipe takes its place, so that the destructor can put
    // it back.
    explicit PipedStandardHandle(DWORD which) : which_(which), previous_(::GetStdHandle(which)) {
        ::CreatePipe(&read_, &write_, nullptr, 0);
        ::SetStdHandle(which_, which_ == STD_INPUT_HANDLE ? read_ : write_);
    }
    PipedStandardHandle(const PipedStandardHandle&) = delete;
    PipedStandardHandle& operator=(const PipedStandardHandle&) = delete;
    // The original handle is restored before the pipe ends are closed, so standard input or output
    // never stays set to a closed handle.
    ~PipedStandardHandle() {
        ::SetStdHandle(which_, previous_);
        CloseWrite();
        ::CloseHandle(read_);
    }

    void Write(std::string_view bytes) {
        DWORD written = 0;
        ::WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    // Setting write_ to null makes a second call, as from ReadAll and then the destructor, do
    // nothing.
    void CloseWrite() {
        if (write_ != nullptr) ::CloseHandle(write_);
        write_ = nullptr;
    }
    // Everything written so far; the write end is closed first so the pipe ends.
    std::string ReadAll() {
        // With the write end still open, ReadFile would wait on an empty pipe instead of reporting
        // its end.
        CloseWrite();
        std::string text;
        char buffer[256];
        DWORD read = 0;
        while (::ReadFile(read_, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
        return text;
    }

private:
    DWORD which_;
    HANDLE previous_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

TEST(WindowsConsole, OutputThatIsNoConsoleReceivesTheUtf8Bytes) {
    PipedStandardHandle output(STD_OUTPUT_HANDLE);
    // The expected bytes show that LineBreak is "\r\n" here, and that a pipe receives the UTF-8
    // bytes unchanged.
    os::WriteStandardOutput("K\xC3\xA9\xE6\x97\xA5" + std::string(os::LineBreak));
    EXPECT_EQ(output.ReadAll(), "K\xC3\xA9\xE6\x97\xA5\r\n");
}

TEST(WindowsConsole, SkippingALineLeavesTheRestOfTheInput) {
    PipedStandardHandle input(STD_INPUT_HANDLE);
    input.Write("first line\r\nsecond");
    // Only "first line" and its "\r\n" may be consumed; "second" must stay in the pipe.
    os::SkipStandardInputLine();
    EXPECT_EQ(input.ReadAll(), "second");
}

TEST(WindowsConsole, SkippingALineReturnsAtTheEndOfTheInput) {
    PipedStandardHandle input(STD_INPUT_HANDLE);
    input.Write("no line break");
    // With the write end closed and no line break written, skipping must stop at the end of input
    // and not wait.
    input.CloseWrite();
    os::SkipStandardInputLine();
    EXPECT_EQ(input.ReadAll(), "");
}

}  // namespace
}  // namespace kestrin::platform
