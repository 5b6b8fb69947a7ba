#include "platform/block_ranges.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/row_name.h"

namespace kestrin::platform {
namespace {

using test::PrintTo;

constexpr int64_t Block = 4096;
constexpr int64_t Cluster = 64 * 1024;  // the largest cluster of ReFS

// The parts as a text such as "copy 3996, share 12288, copy 3716": a failure shows them whole.
std::string Described(const RunParts& parts) {
    std::string text;
    for (const RunPart& part : parts) {
        if (!text.empty()) text += ", ";
        text += part.move == PartMove::Copy ? "copy " : part.move == PartMove::Share ? "share " : "leave ";
        text += std::to_string(part.length);
    }
    return text;
}

struct SplitRow {
    const char* name;
    SourceRun run;
    TargetBlocks target;
    const char* parts;
};

class SplitRunOf : public testing::TestWithParam<SplitRow> {};

TEST_P(SplitRunOf, SparesWholeBlocksOfTheTargetOnly) {
    EXPECT_EQ(Described(SplitRun(GetParam().run, GetParam().target)), GetParam().parts);
}

constexpr RunKind Data = RunKind::Data;
constexpr RunKind Hole = RunKind::Hole;
constexpr TargetBlocks Sharing{Block, 0, true};
constexpr TargetBlocks Refusing{Block, 0, false};

const SplitRow Splits[] = {
    // Data: shared where both offsets agree modulo the block size, in whole blocks of the target.
    {"DataOnBlockBoundaries", {Data, 2 * Block, Block, 3 * Block}, Sharing, "share 12288"},
    {"DataWithHeadAndTail", {Data, 100, Block + 100, 20000}, Sharing, "copy 3996, share 12288, copy 3716"},
    {"DataEndingOnABoundary", {Data, 4000, 4000, Block + 96}, Sharing, "copy 96, share 4096"},
    {"DataOffsetsDisagree", {Data, 100, 200, 100000}, Sharing, "copy 100000"},
    {"DataWithoutAWholeBlock", {Data, 100, 100, 8000}, Sharing, "copy 8000"},
    {"DataSharingRefused", {Data, 0, 0, 10 * Block}, Refusing, "copy 40960"},
    {"DataBlockSizeUnknown", {Data, 0, 0, 10 * Block}, {0, 0, true}, "copy 40960"},
    {"DataInClusters",
     {Data, 3 * Cluster + 10, 10, 300000},
     {Cluster, 0, true},
     "copy 65526, share 196608, copy 37866"},
    {"DataOffsetsAgreeInBlocksNotClusters", {Data, Block + 10, 10, 300000}, {Cluster, 0, true}, "copy 300000"},
    // Holes: left in whole blocks of the target past its end, whatever the source's offset.
    {"HolePastTheEnd", {Hole, 5000, 2 * Block, 3 * Block}, {Block, 2 * Block, false}, "leave 12288"},
    {"HoleOffsetsDisagree", {Hole, 5000, 100, 10000}, Sharing, "copy 3996, leave 4096, copy 1908"},
    {"HoleBeforeTheEnd", {Hole, 0, 0, 10 * Block}, {Block, 100000, true}, "copy 40960"},
    {"HoleAcrossTheEnd", {Hole, 0, 0, 10 * Block}, {Block, 10000, true}, "copy 12288, leave 28672"},
    {"HoleWhileSharingRefused", {Hole, 0, 0, 2 * Block}, Refusing, "leave 8192"},
    {"HoleUnderABlock", {Hole, 0, 0, Block - 1}, Sharing, "copy 4095"},
    {"HoleWithoutAWholeBlock", {Hole, 0, 100, Block + 100}, Sharing, "copy 4196"},
};
INSTANTIATE_TEST_SUITE_P(Rows, SplitRunOf, testing::ValuesIn(Splits), test::RowName());

}  // namespace
}  // namespace kestrin::platform
