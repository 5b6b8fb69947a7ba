// A long export as a terminal shows it and as a pipe receives it, through the built executable
// as a POSIX process: on a terminal a status under the lines tells how far the run and its long
// copy are, and is erased to leave the plain lines; a pipe receives the plain lines alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// Large enough that its copy is still running when the test has seen it begin.
constexpr int64_t LargeSize = int64_t{512} << 20;
constexpr int64_t Chunk = int64_t{16} << 20;

// A version-27 archive of four entries, the second of LargeSize bytes, written piece by piece
// so that it is never held in memory: built with that entry empty, whose size is then set in its
// index and name records, and the offsets of the entries behind it moved past its bytes.
void WriteArchiveWithALargeEntry(const fs::path& path) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), CountingBytes(1000, 1)},
                       {NameBytes("large"), Bytes{}},
                       {NameBytes("c"), CountingBytes(2000, 3)},
                       {NameBytes("d"), CountingBytes(3000, 4)}};
    const auto layout = LayoutOf(fixture);
    Bytes bytes = BuildForge(fixture);
    const int64_t largeRecord = layout.indexTableOffset + layout.indexRecordSize;
    const int64_t largeData = GetInt64(bytes, largeRecord);
    PutInt32(bytes, largeRecord + 16, static_cast<int32_t>(LargeSize));
    PutInt32(bytes, layout.nameTableOffset + layout.nameRecordSize, static_cast<int32_t>(LargeSize));
    for (int64_t i = 2; i < 4; ++i) {
        const int64_t record = layout.indexTableOffset + i * layout.indexRecordSize;
        PutInt64(bytes, record, GetInt64(bytes, record) + LargeSize);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), largeData);
    for (int64_t written = 0; written < LargeSize; written += Chunk) {
        const Bytes piece = CountingBytes(static_cast<std::size_t>(Chunk), static_cast<uint8_t>(written / Chunk));
        file.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    file.write(reinterpret_cast<const char*>(bytes.data() + largeData),
               static_cast<std::streamsize>(bytes.size()) - largeData);
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The rows a terminal shows after receiving `output`: "\r" goes back to the start of the row,
// "\n" down to the next one, and every other byte takes the next column of the row. A row's
// blanks at its end show as nothing.
Lines Screen(const std::string& output) {
    Lines rows(1);
    std::size_t column = 0;
    for (const char c : output) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            rows.emplace_back();
            column = 0;
        } else {
            std::string& row = rows.back();
            if (row.size() <= column) row.resize(column + 1, ' ');
            row[column++] = c;
        }
    }
    for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

// The statuses the output wrote: each text that a "\r" begins and another "\r" ends, or the end
// of the output, not blank; a line ends with "\r\n" instead.
Lines Statuses(const std::string& output) {
    Lines statuses;
    for (std::size_t start = output.find('\r'); start != std::string::npos; start = output.find('\r', start + 1)) {
        const std::size_t end = output.find_first_of("\r\n", start + 1);
        if (end != std::string::npos && (output[end] == '\n' || output.compare(end, 2, "\r\n") == 0)) continue;
        const std::string text = output.substr(start + 1, end - start - 1);
        if (text.find_first_not_of(' ') != std::string::npos) statuses.push_back(text);
    }
    return statuses;
}

const Lines UntilTheLargeEntry = Transcript("Exporting", {"", "Exporting 0-a.data", "Exporting 1-large.data"});
const Lines ExportLines = Join({UntilTheLargeEntry, {"Exporting 2-c.data", "Exporting 3-d.data", "Done.", ""}});

struct OutputRow {
    std::string name;
    bool terminal;
    unsigned short columns;  // of the terminal; 0 when it does not tell its size
    bool interrupted;        // by SIGINT once the large entry's status has come
    Lines lines;             // the plain lines of the run
    std::string status;      // what every status is, blanks at its end aside
    Lines shown;             // texts that some status holds
};

const std::string WholeStatus = R"(  entry [1-4] of 4(: \d+%, \d+\.\d of 512\.0 MiB, \d+\.\d MiB/s)?)";

const OutputRow OutputRows[] = {
    {"into a pipe", false, 0, false, ExportLines, "", {}},
    {"on a terminal", true, 0, false, ExportLines, WholeStatus, {"  entry 2 of 4: ", " MiB/s", "  entry 3 of 4"}},
    // The last column stays free, since a full row wraps; the status ends with its last part
    // that fits.
    {"on a terminal narrower than the status",
     true,
     30,
     false,
     ExportLines,
     R"(  entry [1-4] of 4(: \d+%)?)",
     {"  entry 2 of 4: ", "  entry 3 of 4"}},
    {"interrupted on a terminal", true, 0, true, UntilTheLargeEntry, WholeStatus, {"  entry 2 of 4: "}},
};

// An export of the archive, its large entry held still for a while once its line has come: a
// copy longer than a second on any machine, as on a slow disk. The archive is written once for
// all the rows.
class LargeExport : public testing::TestWithParam<OutputRow> {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        if (fs::space(folder_->Path()).available >= static_cast<std::uintmax_t>(3 * LargeSize))
            WriteArchiveWithALargeEntry(folder_->Path() / "a.forge");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        if (!fs::exists(folder_->Path() / "a.forge"))
            GTEST_SKIP() << "the disk has no room for an archive of 512 MiB and its export";
    }
    void TearDown() override { fs::remove_all(folder_->Path() / "out"); }

    static ProcessResult ExportHeldStill(const OutputRow& row) {
        RunningProcess run(KESTRIN_EXECUTABLE, {"-e", "a.forge", "out"}, folder_->Path(),
                           {.terminalOutput = row.terminal, .terminalColumns = row.columns});
        std::string line;
        bool announced = false;
        while (!announced && run.ReadLine(line)) announced = line == "Exporting 1-large.data";
        EXPECT_TRUE(announced) << "the large entry's line did not come";
        // Its file, which has no name until it is whole, is open: the copy has begun.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!run.WritesAnUnnamedFile() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.Signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        const bool copied = fs::exists(folder_->Path() / "out" / "1-large.data");
        run.Signal(SIGCONT);
        if (row.interrupted) {
            EXPECT_TRUE(run.ReadUntil(" MiB/s")) << "no status came";
            run.Signal(SIGINT);
        }
        const auto result = run.Finish();
        EXPECT_FALSE(copied) << "the large entry was copied before the run could be held";
        EXPECT_FALSE(result.timedOut);
        if (row.interrupted) {
            EXPECT_EQ(result.signal, SIGINT);
            EXPECT_EQ(FolderNames(folder_->Path() / "out"), Lines{"0-a.data"});
        } else {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(fs::file_size(folder_->Path() / "out" / "1-large.data"), static_cast<std::uintmax_t>(LargeSize));
        }
        return result;
    }

    static TempFolder* folder_;
};

TempFolder* LargeExport::folder_ = nullptr;

INSTANTIATE_TEST_SUITE_P(Rows, LargeExport, testing::ValuesIn(OutputRows), RowName());

// A pipe receives the plain lines alone, byte for byte. On a terminal, a status under the lines
// tells how far the large entry's copy is, then, once it is done, which entry of how many is
// being written; erased at the end, or at an interrupt, it leaves the lines a pipe receives.
TEST_P(LargeExport, ShowsHowFarItIsOnlyOnATerminal) {
    const OutputRow& row = GetParam();
    const auto result = ExportHeldStill(row);
    if (!row.terminal) {
        std::string plain;
        for (const auto& line : row.lines) plain += line + "\n";
        EXPECT_EQ(result.output, plain);
        return;
    }
    const Lines statuses = Statuses(result.output);
    for (const auto& text : row.shown)
        EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                                [&](const std::string& status) { return status.find(text) != std::string::npos; }))
            << "no status holds \"" << text << "\": " << testing::PrintToString(statuses);
    const std::regex form(row.status);
    for (const auto& status : statuses) {
        EXPECT_TRUE(std::regex_match(status.substr(0, status.find_last_not_of(' ') + 1), form)) << status;
        if (row.columns > 0) {
            EXPECT_LT(status.size(), row.columns) << status;
        }
    }
    Lines screen = row.lines;
    screen.emplace_back();  // the cursor's row
    EXPECT_EQ(Screen(result.output), screen);
}

}  // namespace
}  // namespace kestrin::test
