#include "platform/file.h"

#include <random>
#include <string_view>

#include "platform/temporary_name.h"

namespace kestrin::platform {

namespace {
bool closesFail = false;
}  // namespace

CloseFailureForTests::CloseFailureForTests() { closesFail = true; }

CloseFailureForTests::~CloseFailureForTests() { closesFail = false; }

bool CloseFailureForTests::Active() { return closesFail; }

std::string TemporaryNameBeside(const std::string& target) {
    constexpr std::string_view Digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string name = target + ".";
    for (int i = 0; i < 8; ++i) name += Digits[random() % Digits.size()];
    return name + ".partial";
}

}  // namespace kestrin::platform
