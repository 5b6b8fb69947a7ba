// The archives in samples/ are what the fixture builder makes of the sample entries: a change
// to the builder that would change them shows here, before the samples and the model part ways.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"

namespace kestrin::test {
namespace {

class Sample : public testing::TestWithParam<ArchiveLayout> {};

TEST_P(Sample, IsTheBuildersArchiveByteForByte) {
    const auto stored = std::filesystem::path(KESTRIN_SAMPLES) / (std::string(GetParam().name) + ".forge");
    EXPECT_TRUE(SameBytes(ReadFileBytes(stored), BuildForge(FixtureOf(GetParam(), SampleEntries())))) << stored;
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, testing::ValuesIn(SampleLayouts), RowName());

}  // namespace
}  // namespace kestrin::test
