// What only Windows does: drive letters, characters refused in names, the extended-length
// form for long paths, UTF-16 names, console handles.
#include <windows.h>
// windows.h names ReplaceFileA/W through a macro that would rename platform::ReplaceFile.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/os_console.h"
#include "platform/paths.h"
#include "streams/stream.h"
#include "tests/support/os_errors.h"
#include "tests/support/error_text.h"
#include "fixtures/temp_folder.h"

namespace kestrin::platform {
namespace {

using test::Bytes;
using test::CountingBytes;
using test::ErrorText;
using test::TempFolder;

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A drive letter this machine does not have, such as "Q:".
std::string MissingDrive() {
    const DWORD drives = ::GetLogicalDrives();
    for (char letter = 'Z'; letter >= 'D'; --letter)
        if ((drives & (1u << (letter - 'A'))) == 0) return std::string(1, letter) + ":";
    return std::string();
}

// A folder path well past the classic limit of 260 characters, with "/" between its folders,
// which Kestrin accepts as well as "\".
std::string LongFolder(const TempFolder& folder) {
    std::string path = Utf8(folder.path());
    for (char name = 'a'; name <= 'f'; ++name) path += "/" + std::string(50, name);
    return path;
}

void WriteWholeFile(const std::string& path, const Bytes& bytes) {
    TFileStream stream(path, TFileStream::Mode::Create);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

Bytes ReadWholeFile(const std::string& path) {
    TFileStream stream(path, TFileStream::Mode::OpenRead);
    Bytes bytes(static_cast<std::size_t>(stream.Size()));
    stream.ReadBuffer(bytes.data(), stream.Size());
    return bytes;
}

TEST(WindowsPaths, LongPathsCanBeCreatedWrittenReadReplacedAndRemoved) {
    TempFolder folder;
    const std::string deep = LongFolder(folder);
    ASSERT_GT(deep.size(), std::size_t{MAX_PATH});
    CreateFolders(deep);
    const std::string file = deep + "\\entry.data";
    WriteWholeFile(file + ".tmp", CountingBytes(70000, 7));
    ReplaceFile(file + ".tmp", file);
    EXPECT_FALSE(FileExists(file + ".tmp"));
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(ReadWholeFile(file), CountingBytes(70000, 7));
    RemoveFile(file);
    EXPECT_FALSE(FileExists(file));
}

TEST(WindowsPaths, ErrorsShowTheLongFullPathWithoutTheExtendedPrefix) {
    TempFolder folder;
    const std::string missing = LongFolder(folder) + "/missing.data";
    const std::string shown = SlashesToBackslashes(missing);
    EXPECT_EQ(FullPath(missing), shown);
    EXPECT_EQ(ErrorText([&] { ReadWholeFile(missing); }),
              "Cannot open file \"" + shown + "\". " + test::OsFailureText(test::OsFailure::MissingFolder));
}

TEST(WindowsPaths, NamesOutsideTheAnsiCodePageKeepTheirCharacters) {
    TempFolder folder;
    const char8_t name[] = u8"K\u00E9\u65E5\U0001F600.data";
    WriteWholeFile(Utf8(folder.path()) + "\\" + reinterpret_cast<const char*>(name), CountingBytes(5));
    EXPECT_EQ(test::ReadFileBytes(folder.path() / name), CountingBytes(5));
}

TEST(WindowsPaths, FileExistsOnlyForFiles) {
    TempFolder folder;
    test::WriteFileBytes(folder.path() / "file.data", CountingBytes(1));
    std::filesystem::create_directory(folder.path() / "folder");
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {folder / "file.data", true},
        {Utf8(folder.path()) + "/file.data", true},
        {folder / "folder", false},
        {folder / "missing.data", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.expected) << c.path;
}

TEST(CreateFolders, MakesMissingParentsAndAcceptsExistingFolders) {
    TempFolder folder;
    const std::string base = Utf8(folder.path());
    const std::string cases[] = {
        base,
        base + "\\",
        base + "\\one\\two\\three",
        base + "/one/two/three/four/",
    };
    for (const auto& path : cases) {
        EXPECT_EQ(ErrorText([&] { CreateFolders(path); }), "no error") << path;
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path))) << path;
    }
}

TEST(CreateFolders, RefusesMalformedPathsBeforeCreatingAnything) {
    const std::string drive = MissingDrive();
    ASSERT_FALSE(drive.empty());
    TempFolder folder;
    const std::string base = Utf8(folder.path());
    const std::string tooLong = base + "\\" + std::string(33000, 'x');
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"", "The folder path is empty."},
        {"C:\\a<b", "The folder path \"C:\\a<b\" holds \"<\", which Windows does not allow in a path."},
        {"C:\\a>b", "The folder path \"C:\\a>b\" holds \">\", which Windows does not allow in a path."},
        {"C:\\a\"b", "The folder path \"C:\\a\"b\" holds \"\"\", which Windows does not allow in a path."},
        {"C:\\a|b", "The folder path \"C:\\a|b\" holds \"|\", which Windows does not allow in a path."},
        {"C:\\a?b", "The folder path \"C:\\a?b\" holds \"?\", which Windows does not allow in a path."},
        {"C:\\a*b", "The folder path \"C:\\a*b\" holds \"*\", which Windows does not allow in a path."},
        {"C:\\a:b", "The folder path \"C:\\a:b\" holds \":\", which Windows does not allow in a path."},
        {"C:\\a\tb", "The folder path \"C:\\a\tb\" holds a control character, which Windows does not allow in a path."},
        {base + "\\made\\not<made", "The folder path \"" + base + "\\made\\not<made\" holds \"<\", which Windows does not allow in a path."},
        {drive + "\\x", "The folder path \"" + drive + "\\x\" names the drive " + drive + "\\, which does not exist."},
        {tooLong, "The folder path \"" + tooLong + "\" is too long. "},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorText([&] { CreateFolders(c.path); });
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.path.substr(0, 80);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "made"));
}

TEST(ReplaceFile, ReplacesTheTargetOrNamesItInTheError) {
    TempFolder folder;
    WriteWholeFile(folder / "new.data", CountingBytes(3, 1));
    WriteWholeFile(folder / "old.data", CountingBytes(9));
    ReplaceFile(folder / "new.data", folder / "old.data");
    EXPECT_EQ(ReadWholeFile(folder / "old.data"), CountingBytes(3, 1));
    const std::string expected = "Cannot create file \"" + (folder / "old.data") + "\". ";
    const std::string error = ErrorText([&] { ReplaceFile(folder / "new.data", folder / "old.data"); });
    EXPECT_EQ(error.substr(0, expected.size()), expected);
    EXPECT_GT(error.size(), expected.size()) << "the OS's reason follows";
}

TEST(ExecutableFolder, HoldsThisProgram) {
    const auto folder = ExecutableFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->back(), '\\') << *folder;
    EXPECT_TRUE(FileExists(*folder + "platform_tests.exe")) << *folder;
}

// Redirects one standard handle to a pipe while it lives.
class PipedStandardHandle {
public:
    explicit PipedStandardHandle(DWORD which) : which_(which), previous_(::GetStdHandle(which)) {
        ::CreatePipe(&read_, &write_, nullptr, 0);
        ::SetStdHandle(which_, which_ == STD_INPUT_HANDLE ? read_ : write_);
    }
    PipedStandardHandle(const PipedStandardHandle&) = delete;
    PipedStandardHandle& operator=(const PipedStandardHandle&) = delete;
    ~PipedStandardHandle() {
        ::SetStdHandle(which_, previous_);
        CloseWrite();
        ::CloseHandle(read_);
    }

    void Write(std::string_view bytes) {
        DWORD written = 0;
        ::WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    void CloseWrite() {
        if (write_ != nullptr) ::CloseHandle(write_);
        write_ = nullptr;
    }
    // Everything written so far; the write end is closed first so the pipe ends.
    std::string ReadAll() {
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
    os::WriteStandardOutput("K\xC3\xA9\xE6\x97\xA5" + std::string(os::LineBreak));
    EXPECT_EQ(output.ReadAll(), "K\xC3\xA9\xE6\x97\xA5\r\n");
}

TEST(WindowsConsole, SkippingALineLeavesTheRestOfTheInput) {
    PipedStandardHandle input(STD_INPUT_HANDLE);
    input.Write("first line\r\nsecond");
    os::SkipStandardInputLine();
    EXPECT_EQ(input.ReadAll(), "second");
}

TEST(WindowsConsole, SkippingALineReturnsAtTheEndOfTheInput) {
    PipedStandardHandle input(STD_INPUT_HANDLE);
    input.Write("no line break");
    input.CloseWrite();
    os::SkipStandardInputLine();
    EXPECT_EQ(input.ReadAll(), "");
}

}  // namespace
}  // namespace kestrin::platform
