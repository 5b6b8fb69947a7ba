#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

// Names for the rows of parameterised tests: a failure names its row, and
// --gtest_filter='*/<row name>' runs that row alone.
namespace kestrin::test {

// A text as gtest takes it in a test name: letters, digits and "_" ("v25-ac1" becomes "v25_ac1").
inline std::string TestNameOf(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// Each row by its own `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return TestNameOf(info.param.name);
    }
};

// A row run once per archive version: "V25".
inline std::string VersionName(int32_t version) { return "V" + std::to_string(version); }

struct VersionRowName {
    std::string operator()(const testing::TestParamInfo<int32_t>& info) const { return VersionName(info.param); }
};

// A row of a version crossed with a row of cases: "V25_BehindTheTables".
struct VersionAndRowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<std::tuple<int32_t, Row>>& info) const {
        return VersionName(std::get<0>(info.param)) + "_" + TestNameOf(std::get<1>(info.param).name);
    }
};

// A row of one table crossed with a row of another: "V28Chained_RecordCutShort".
struct PairRowName {
    template <typename First, typename Second>
    std::string operator()(const testing::TestParamInfo<std::tuple<First, Second>>& info) const {
        return TestNameOf(std::get<0>(info.param).name) + "_" + TestNameOf(std::get<1>(info.param).name);
    }
};

// gtest shows the row of a failing test by its name rather than by its bytes. gtest finds it
// through the row's own namespace: a test file's unnamed namespace takes it in with
// `using test::PrintTo;`.
template <typename Row>
requires requires(const Row& row) { std::string_view(row.name); }
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

}  // namespace kestrin::test
