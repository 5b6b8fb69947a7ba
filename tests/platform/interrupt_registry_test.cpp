#include "platform/interrupt_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin::platform {
namespace {

std::vector<const char*> Registered(const InterruptRegistry<char, 4096>& registry) {
    std::vector<const char*> paths;
    registry.ForEach([&](const char* path) { paths.push_back(path); });
    return paths;
}

// Where the handler runs on a thread of its own, it may still read a path while its slot is
// reused: the slot's text keeps its memory, whatever path comes next.
TEST(InterruptRegistry, AReusedSlotKeepsTheMemoryOfItsText) {
    InterruptRegistry<char, 4096> registry;
    const auto first = registry.Register(std::string(100, 'a'));
    const auto before = Registered(registry);
    registry.Release(first);
    EXPECT_TRUE(Registered(registry).empty());
    const auto second = registry.Register(std::string(3000, 'b'));
    EXPECT_EQ(second, first);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(Registered(registry), before);
    EXPECT_EQ(std::string(before.front()), std::string(3000, 'b'));
}

}  // namespace
}  // namespace kestrin::platform
