#include "platform/file.h"

namespace kestrin::platform {

namespace {
bool closesFail = false;
}  // namespace

CloseFailureForTests::CloseFailureForTests() { closesFail = true; }

CloseFailureForTests::~CloseFailureForTests() { closesFail = false; }

bool CloseFailureForTests::Active() { return closesFail; }

}  // namespace kestrin::platform
