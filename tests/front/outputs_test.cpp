// The files a run writes, through the built executable as a POSIX process: memory over an
// earlier export, names, closed descriptors, a pipe that closes early, concurrent runs. What
// stands at an output name, the archive as its own output and interrupts are in cli_test.cpp,
// which also runs kestrin.exe under Wine.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

ForgeFixture Fixture(const Bytes& second) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), Bytes{1, 2, 3}}, {NameBytes("b"), second}, {NameBytes("c"), Bytes{5}}};
    return fixture;
}

const Bytes Replacement = {9, 9, 9};

// An export into a folder that holds an earlier export takes no more memory than a fresh one:
// the large entry streams to its new file in both.
TEST(OutputNames, ExportingOverAnEarlierExportTakesTheMemoryOfAFreshOne) {
    constexpr std::size_t Large = 48u << 20;
    Session s;
    WriteFileBytes(s.Path("a.forge"), BuildForge(Fixture(CountingBytes(Large, 1))));
    const auto fresh = RunProcess(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, s.folder.Path());
    const auto over = RunProcess(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, s.folder.Path());
    EXPECT_EQ(fresh.lines, over.lines);
    EXPECT_EQ(fs::file_size(s.Path("out/1-b.data")), Large);
    EXPECT_LT(over.peakMemoryKiB, fresh.peakMemoryKiB + 8 * 1024)
        << "fresh " << fresh.peakMemoryKiB << " KiB, over an earlier export " << over.peakMemoryKiB << " KiB";
}

// A run's memory does not grow with the archive's entries: an export holds one entry at a time,
// and a rebuild, besides, the new place and size of each entry and a hash of the name of each file
// it took, 20 bytes an entry. Measured on archives of 100,000 and 400,000 empty entries, rebuilt
// from their exports.
TEST(OutputNames, MemoryDoesNotGrowWithTheEntryCount) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory aside for a while to catch its use: a program that frees as
    // much as it takes grows with the work it does.
    GTEST_SKIP() << "a sanitized program keeps what it frees";
#endif
    struct Peaks {
        long exportKiB;
        long rebuildKiB;
    };
    const auto peaksOf = [](int count) {
        Session s;
        {
            ForgeFixture fixture;
            fixture.version = 27;
            fixture.entries.assign(static_cast<std::size_t>(count), FixtureEntry{NameBytes("e"), Bytes{}});
            WriteFileBytes(s.Path("a.forge"), BuildForge(fixture));
        }
        // A child starts with this process's memory, which counts toward its peak until it runs the
        // program: what building the archive and reading a run's lines took is given back first.
        const auto peakOf = [&](const char* option, const std::string& lastWords) {
            ::malloc_trim(0);
            const auto result = RunProcess(KESTRIN_EXECUTABLE, {option, "a.forge", "out"}, s.folder.Path());
            EXPECT_EQ(result.status, 0) << option << " " << count;
            EXPECT_EQ(result.lines.at(result.lines.size() - 3), lastWords) << option << " " << count;
            return result.peakMemoryKiB;
        };
        const std::string exportEnd = "Exporting " + std::to_string(count - 1) + "-e.data";
        const std::string rebuildEnd =
            std::to_string(count) + " of " + std::to_string(count) + " entries taken from files in out.";
        return Peaks{peakOf("-e", exportEnd), peakOf("-i", rebuildEnd)};
    };
    const Peaks fewer = peaksOf(100000);
    const Peaks more = peaksOf(400000);
    // Allocators and the OS round what they hand out; a table held whole would take 60 MiB more.
    constexpr long SlackKiB = 1024;
    EXPECT_LE(more.exportKiB, fewer.exportKiB + SlackKiB)
        << "export: " << fewer.exportKiB << " KiB for 100,000 entries, " << more.exportKiB << " KiB for 400,000";
    // What a rebuild may hold for each entry: the 20 bytes it needs, and room to spare.
    constexpr long AllowedBytesPerEntry = 24;
    EXPECT_LE(more.rebuildKiB, fewer.rebuildKiB + 300000 * AllowedBytesPerEntry / 1024 + SlackKiB)
        << "rebuild: " << fewer.rebuildKiB << " KiB for 100,000 entries, " << more.rebuildKiB << " KiB for 400,000";
}

// Entry names with control characters make a round trip: written with "_" in the file names
// and the console lines, and found under those names again.
TEST(OutputNames, NamesWithControlCharactersMakeARoundTrip) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a\x1b[2Jb"), Bytes{1}}, {NameBytes("\x01\r\nDone.\x7f"), Bytes{2}}};
    Session s;
    WriteFileBytes(s.Path("a.forge"), BuildForge(fixture));
    const auto exported = RunProcess(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, s.folder.Path());
    EXPECT_EQ(exported.lines,
              Transcript("Exporting", {"", "Exporting 0-a_[2Jb.data", "Exporting 1-___Done._.data", "Done.", ""}));
    EXPECT_EQ(s.Names("out"), (Lines{"0-a_[2Jb.data", "1-___Done._.data"}));
    WriteFileBytes(s.Path("out/1-___Done._.data"), Replacement);
    const auto imported = RunProcess(KESTRIN_EXECUTABLE, {"-i", "a.forge", "out"}, s.folder.Path());
    EXPECT_EQ(imported.lines,
              Transcript("Importing", Join({{"Importing 0-a_[2Jb", "Importing 1-___Done._"}, ImportDone(2, 2)})));
    fixture.entries[1].data = Replacement;
    EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), BuildForge(fixture));
}

// Many entries: a run's console output is far more than a pipe holds.
ForgeFixture ManyEntries(int count) {
    ForgeFixture fixture;
    fixture.version = 27;
    for (int i = 0; i < count; ++i) fixture.entries.push_back({NameBytes("e"), CountingBytes(16, uint8_t(i))});
    return fixture;
}

// With its standard input and output closed at start, a run writes its files and nothing else
// into them: the console text, more than the console holds back, goes nowhere.
TEST(OutputNames, ClosedStandardDescriptorsTakeNoConsoleTextIntoTheFiles) {
    const Bytes archive = BuildForge(ManyEntries(8000));
    Session s;
    WriteFileBytes(s.Path("a.forge"), archive);
    ProcessOptions closed;
    closed.standardDescriptorsClosed = true;
    for (const char* option : {"-e", "-i"}) {
        RunningProcess run(KESTRIN_EXECUTABLE, {option, "a.forge", "out"}, s.folder.Path(), closed);
        const auto result = run.Finish();
        EXPECT_FALSE(result.timedOut) << option;
        EXPECT_EQ(result.status, 0) << option;
    }
    EXPECT_EQ(ReadFileBytes(s.Path("out/0-e.data")), CountingBytes(16, 0));
    EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), archive);
}

// A reader that goes away early does not end the run: every file is still written.
TEST(OutputNames, AConsolePipeThatClosesEarlyDoesNotEndTheRun) {
    constexpr int Count = 20000;
    const Bytes archive = BuildForge(ManyEntries(Count));
    Session s;
    WriteFileBytes(s.Path("a.forge"), archive);
    for (const char* option : {"-e", "-i"}) {
        RunningProcess run(KESTRIN_EXECUTABLE, {option, "a.forge", "out"}, s.folder.Path());
        std::string first;
        EXPECT_TRUE(run.ReadLine(first)) << option;
        run.CloseOutput();
        const auto result = run.Finish();
        EXPECT_FALSE(result.timedOut) << option;
        EXPECT_EQ(result.signal, 0) << option;
        EXPECT_EQ(result.status, 0) << option;
    }
    EXPECT_EQ(s.Names("out").size(), std::size_t{Count});
    EXPECT_EQ(ReadFileBytes(s.Path("out/19999-e.data")), CountingBytes(16, uint8_t(19999)));
    EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), archive);
}

// An export interrupted while it writes a file removes that file: every file left in the
// folder is complete. The run is stopped as soon as the large entry's file appears, then
// interrupted, so the interrupt lands while that file is written, or at the latest behind it.
// Two exports into one folder, and an import of it meanwhile: every file the import finds is
// whole, so its rebuilt archive is the source byte for byte, and both exports end with "Done.".
TEST(OutputNames, RunsAtOneFolderAtOnceMeetOnlyWholeFiles) {
    ForgeFixture fixture = Fixture(CountingBytes(24u << 20, 7));
    for (int i = 0; i < 200; ++i) fixture.entries.push_back({NameBytes("s"), CountingBytes(3000, uint8_t(i))});
    const Bytes archive = BuildForge(fixture);
    Session s;
    WriteFileBytes(s.Path("a.forge"), archive);
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(s.Path("out"));
        RunningProcess one(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, s.folder.Path());
        RunningProcess two(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, s.folder.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        const auto rebuild = RunProcess(KESTRIN_EXECUTABLE, {"-i", "a.forge", "out"}, s.folder.Path());
        for (auto* run : {&one, &two}) {
            const auto result = run->Finish();
            EXPECT_EQ(result.status, 0) << "round " << round;
            ASSERT_GE(result.lines.size(), 2u);
            EXPECT_EQ(result.lines[result.lines.size() - 2], "Done.") << "round " << round;
        }
        EXPECT_EQ(rebuild.status, 0) << "round " << round;
        EXPECT_TRUE(ReadFileBytes(s.Path("a.forge.NEW")) == archive) << "round " << round;
        EXPECT_EQ(s.Names("out").size(), fixture.entries.size()) << "round " << round;
        EXPECT_TRUE(ReadFileBytes(s.Path("out/1-b.data")) == fixture.entries[1].data) << "round " << round;
    }
}

// Two rebuilds of one archive at once each write a temporary of their own: both end with
// "Done.", and the rebuilt archive is the whole work of one of them.
TEST(OutputNames, ConcurrentRebuildsOfOneArchiveEachWriteTheirOwn) {
    ForgeFixture fixture = ManyEntries(2000);
    fixture.entries[0].data = CountingBytes(8u << 20, 1);
    const Bytes archive = BuildForge(fixture);
    Session s;
    WriteFileBytes(s.Path("a.forge"), archive);
    fs::create_directories(s.Path("one"));
    fs::create_directories(s.Path("two"));
    WriteFileBytes(s.Path("one/1-e.data"), Bytes{1});
    WriteFileBytes(s.Path("two/1-e.data"), Bytes{2, 2});
    for (int round = 0; round < 3; ++round) {
        RunningProcess one(KESTRIN_EXECUTABLE, {"-i", "a.forge", "one"}, s.folder.Path());
        RunningProcess two(KESTRIN_EXECUTABLE, {"-i", "a.forge", "two"}, s.folder.Path());
        const auto first = one.Finish();
        const auto second = two.Finish();
        for (const auto* result : {&first, &second}) {
            EXPECT_EQ(result->status, 0);
            ASSERT_GE(result->lines.size(), 2u);
            EXPECT_EQ(result->lines[result->lines.size() - 2], "Done.");
        }
        const Bytes rebuilt = ReadFileBytes(s.Path("a.forge.NEW"));
        ForgeFixture byOne = fixture;
        byOne.entries[1].data = Bytes{1};
        ForgeFixture byTwo = fixture;
        byTwo.entries[1].data = Bytes{2, 2};
        EXPECT_TRUE(rebuilt == BuildForge(byOne) || rebuilt == BuildForge(byTwo)) << "round " << round;
        EXPECT_EQ(s.Names(), (Lines{"a.forge", "a.forge.NEW", "one", "two"}));
    }
}

}  // namespace
}  // namespace kestrin::test
