/*
 * Checks how FltkFilter turns a filter of name|pattern pairs into FLTK's filter text.
 */
#include "dialog/fltk/filter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestrin::dialog::fltk {
namespace {

struct FilterCase {
    const char* filter;
    const char* expected;
    // A failing case is named by its filter string.
    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << testing::PrintToString(c.filter); }
};

class FltkFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FltkFilterTest, TurnsNamePatternPairsIntoFltkLines) {
    EXPECT_EQ(FltkFilter(GetParam().filter), GetParam().expected);
}

// Each pair becomes name, tab, pattern, with a newline between pairs; a parenthesised pattern at
// the end of a name is dropped, while "Data (old)" keeps its parentheses.
INSTANTIATE_TEST_SUITE_P(
    Cases, FltkFilterTest,
    testing::Values(FilterCase{"FORGE Files (*.forge)|*.forge", "FORGE Files\t*.forge"},
                    FilterCase{"Archives|*.forge", "Archives\t*.forge"},
                    FilterCase{"Data (old)|*.dat", "Data (old)\t*.dat"},
                    FilterCase{"FORGE Files (*.forge)|*.forge|All Files (*)|*", "FORGE Files\t*.forge\nAll Files\t*"}));

}  // namespace
}  // namespace kestrin::dialog::fltk
