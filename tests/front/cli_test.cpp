// End-to-end runs of the built executable: whole console transcripts and the files it leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/forge_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const Lines Banner = {"Kestrin Tool [PC]", "Kestrin Team", "https://kestrin.example", ""};
const Lines Usage = {"",
                     "Usage: [option] <File.forge> <OutputFolder>",
                     "Options: -e = Export Files",
                     "         -i = Import Files",
                     "         -h = This Help",
                     ""};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A working folder to run the tool in.
struct Session {
    TempFolder folder;

    ProcessResult Run(const std::vector<std::string>& arguments) const {
        return RunProcess(KESTRIN_EXECUTABLE, arguments, folder.path());
    }
    std::string Put(const std::string& name, const Bytes& bytes) const {
        WriteFileBytes(folder.path() / name, bytes);
        return name;
    }
};

TEST(CommandLine, ArgumentErrorsPrintTheirLineAndTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        Lines expected;
    };
    const Case cases[] = {
        {{"-h"}, Join({Banner, {"Error: Missing command-line argument!"}, Usage})},
        {{"-e", "a.forge"}, Join({Banner, {"Error: Missing command-line argument!"}, Usage})},
        {{"-e", "", "out"}, Join({Banner, {"Error: Missing command-line argument!"}, Usage})},
        {{"-h", "a", "b"}, Join({Banner, Usage})},
        {{"-E", "a", "b"}, Join({Banner, {"Error: Wrong command-line argument (-E)"}, Usage})},
        {{"-e ", "a", "b"}, Join({Banner, {"Error: Wrong command-line argument (-e )"}, Usage})},
        {{"-export", "a", "b"}, Join({Banner, {"Error: Wrong command-line argument (-export)"}, Usage})},
        {{"-h", "a", "b", "-e", "ignored"}, Join({Banner, Usage})},
    };
    for (const auto& c : cases) {
        Session session;
        const auto result = session.Run(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.lines, c.expected) << ::testing::PrintToString(c.arguments);
        EXPECT_FALSE(fs::exists(session.folder.path() / "b"));
    }
}

Bytes WithVersionBytes(Bytes bytes, const Bytes& version) {
    std::copy(version.begin(), version.end(), bytes.begin() + 9);
    return bytes;
}

TEST(CommandLine, LoaderFailuresEndTheRunWithoutDone) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("x"), Bytes{1, 2, 3}}};
    const Bytes archive = BuildForge(fixture);
    Bytes badName = archive;
    badName[static_cast<std::size_t>(LayoutOf(fixture).nameTableOffset + 44)] = 0xFF;
    struct Case {
        const char* what;
        std::function<void(const Session&)> prepare;
        std::string line;
    };
    const Case cases[] = {
        {"no file", [](const Session&) {}, "ERROR: File not found. Aborting..."},
        {"a folder", [](const Session& s) { fs::create_directory(s.folder.path() / "a.forge"); },
         "ERROR: File not found. Aborting..."},
        {"version 30", [&](const Session& s) { s.Put("a.forge", WithVersionBytes(archive, {0x1E, 0, 0, 0})); },
         "ERROR: Forge version 30 no supported. Aborting..."},
        {"version -1", [&](const Session& s) { s.Put("a.forge", WithVersionBytes(archive, {0xFF, 0xFF, 0xFF, 0xFF})); },
         "ERROR: Forge version -1 no supported. Aborting..."},
        {"version 25 stored big-endian",
         [&](const Session& s) { s.Put("a.forge", WithVersionBytes(archive, {0, 0, 0, 0x19})); },
         "ERROR: Forge version 419430400 no supported. Aborting..."},
        {"12 bytes", [](const Session& s) { s.Put("a.forge", Bytes(12, 0x19)); }, "ERROR: Stream read error"},
        {"a name that is not UTF-8", [&](const Session& s) { s.Put("a.forge", badName); },
         "ERROR: An entry name in the archive is not valid UTF-8."},
    };
    for (const char* option : {"-e", "-i"}) {
        for (const auto& c : cases) {
            Session session;
            c.prepare(session);
            const auto result = session.Run({option, "a.forge", "out"});
            const std::string announcement = std::string(option[1] == 'e' ? "Exporting" : "Importing") +
                                             " files from a.forge to out...";
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.lines, Join({Banner, {announcement, "", c.line}})) << option << " " << c.what;
            EXPECT_FALSE(fs::exists(session.folder.path() / "out")) << c.what;
        }
    }
}

struct Sample {
    std::string file;
    Lines names;
    bool carriesSecondBlock;
};

const Lines SampleNames = {"0-readme", "1-levels_level1.bin", "2-sounds_intro.wav", "3-m\xC3\xBAsica.ogg", "4-empty"};

const Sample Samples[] = {
    {"v25.forge", SampleNames, false}, {"v25-ac1.forge", SampleNames, false}, {"v26.forge", SampleNames, false},
    {"v27.forge", SampleNames, false}, {"v28.forge", SampleNames, true},      {"v29.forge", SampleNames, false},
};

Lines Prefixed(const std::string& prefix, const Lines& names, const std::string& suffix) {
    Lines lines;
    for (const auto& name : names) lines.push_back(prefix + name + suffix);
    return lines;
}

TEST(CommandLine, ExportsAndRebuildsEverySample) {
    for (const auto& sample : Samples) {
        Session session;
        const Bytes original = ReadFileBytes(fs::path(KESTRIN_SAMPLES) / sample.file);
        session.Put(sample.file, original);

        const auto exported = session.Run({"-e", sample.file, "out"});
        EXPECT_EQ(exported.status, 0);
        EXPECT_EQ(exported.lines, Join({Banner, {"Exporting files from " + sample.file + " to out...", "", ""},
                                        Prefixed("Exporting ", sample.names, ".data"), {"Done.", ""}}))
            << sample.file;
        for (const auto& name : sample.names) EXPECT_TRUE(fs::exists(session.folder.path() / "out" / (name + ".data")));

        const auto imported = session.Run({"-i", sample.file, "out"});
        Lines importLines = Prefixed("Importing ", sample.names, "");
        if (sample.carriesSecondBlock) importLines.push_back("Building GhostTables...");
        EXPECT_EQ(imported.status, 0);
        EXPECT_EQ(imported.lines,
                  Join({Banner, {"Importing files from " + sample.file + " to out...", ""}, importLines, {"Done.", ""}}))
            << sample.file;
        EXPECT_EQ(ReadFileBytes(session.folder.path() / (sample.file + ".NEW")), original) << sample.file;
        EXPECT_EQ(ReadFileBytes(session.folder.path() / sample.file), original) << "the source is only read";
    }
}

TEST(CommandLine, ImportTakesEditedAddedAndRemovedFiles) {
    Session session;
    session.Put("game.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v26.forge"));
    ASSERT_EQ(session.Run({"-e", "game.forge", "out"}).status, 0);
    const auto out = session.folder.path() / "out";
    const Bytes original0 = ReadFileBytes(out / "0-readme.data");
    WriteFileBytes(out / "1-levels_level1.bin.data", CountingBytes(9000, 5));
    fs::remove(out / "0-readme.data");
    WriteFileBytes(out / "7-not-an-entry.data", Bytes{1});

    ASSERT_EQ(session.Run({"-i", "game.forge", "out"}).status, 0);
    fs::rename(session.folder.path() / "game.forge.NEW", session.folder.path() / "rebuilt.forge");
    fs::remove_all(out);
    const auto again = session.Run({"-e", "rebuilt.forge", "again"});
    EXPECT_EQ(again.lines.back(), "") << "the rebuilt archive exports completely";
    const auto folder = session.folder.path() / "again";
    EXPECT_EQ(ReadFileBytes(folder / "0-readme.data"), original0);
    EXPECT_EQ(ReadFileBytes(folder / "1-levels_level1.bin.data"), CountingBytes(9000, 5));
    EXPECT_FALSE(fs::exists(folder / "7-not-an-entry.data"));
}

TEST(CommandLine, ErrorInTheMiddleOfAnExportEndsItWithOneLine) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), Bytes{1}}, {NameBytes("b"), Bytes{2}}, {NameBytes("c"), Bytes{3}}};
    Bytes bytes = BuildForge(fixture);
    PutInt32(bytes, LayoutOf(fixture).indexTableOffset + 20 + 16, 100000);
    Session session;
    session.Put("a.forge", bytes);
    const auto result = session.Run({"-e", "a.forge", "out"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, Join({Banner, {"Exporting files from a.forge to out...", "", "", "Exporting 0-a.data",
                                           "Exporting 1-b.data", "ERROR: Stream read error"}}));
    EXPECT_EQ(ReadFileBytes(session.folder.path() / "out/0-a.data"), Bytes{1});
}

TEST(CommandLine, RebuiltArchiveThatCannotBeCreatedStillEndsWithDone) {
    Session session;
    session.Put("a.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v27.forge"));
    fs::create_directory(session.folder.path() / "a.forge.NEW.partial");
    const auto result = session.Run({"-i", "a.forge", "out"});
    const auto full = (session.folder.path() / "a.forge.NEW.partial").string();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, Join({Banner, {"Importing files from a.forge to out...", "",
                                           "ERROR: Cannot create file \"" + full + "\". Is a directory", "Done.", ""}}));
    EXPECT_TRUE(fs::is_directory(session.folder.path() / "out")) << "the folder is prepared before the import";
}

TEST(CommandLine, OutputFolderForms) {
    struct Case {
        std::string argument;
        std::string shownAs;
        std::string created;
    };
    const Case cases[] = {
        {"out", "out", "out"},
        {"deep/er/out", "deep/er/out", "deep/er/out"},
        {"deep\\out\\", "", "deep/out"},
        {"x:folder", "folder", "x:folder"},
    };
    for (const auto& c : cases) {
        Session session;
        session.Put("a.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v29.forge"));
        const auto result = session.Run({"-e", "a.forge", c.argument});
        ASSERT_GE(result.lines.size(), 5u);
        EXPECT_EQ(result.lines[4], "Exporting files from a.forge to " + c.shownAs + "...") << c.argument;
        EXPECT_TRUE(fs::exists(session.folder.path() / c.created / "0-readme.data")) << c.argument;
    }
}

TEST(CommandLine, ReadmeIsWrittenBesideTheExecutableWhenMissing) {
    TempFolder install;
    const auto program = install.path() / "kestrin";
    fs::copy_file(KESTRIN_EXECUTABLE, program);
    TempFolder elsewhere;
    ASSERT_EQ(RunProcess(program.string(), {"-h", "a", "b"}, elsewhere.path()).status, 0);
    const std::string expected =
        "Kestrin Tool [PC]\r\nKestrin Team\r\nhttps://kestrin.example\r\n\r\n"
        "Usage: [option] <File.forge> <OutputFolder>\r\nOptions: -e = Export Files\r\n"
        "         -i = Import Files\r\n         -h = This Help\r\n";
    EXPECT_EQ(ReadFileBytes(install.path() / "Readme.txt"), Bytes(expected.begin(), expected.end()));
    EXPECT_FALSE(fs::exists(elsewhere.path() / "Readme.txt"));

    WriteFileBytes(install.path() / "Readme.txt", Bytes{});
    RunProcess(program.string(), {"-h"}, elsewhere.path());
    EXPECT_TRUE(ReadFileBytes(install.path() / "Readme.txt").empty()) << "an existing file is left alone";
}

}  // namespace
}  // namespace kestrin::test
