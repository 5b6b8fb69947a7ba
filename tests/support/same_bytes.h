#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/bytes.h"

namespace kestrin::test {

// Whether two byte images are equal; where they are not, the first offset that differs rather
// than megabytes of both.
inline testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
    const auto [one, other] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (one == actual.end() && other == expected.end()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at offset " << (one - actual.begin());
}

}  // namespace kestrin::test
