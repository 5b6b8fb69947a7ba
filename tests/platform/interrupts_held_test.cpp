#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace kestrin::platform {
namespace {

volatile sig_atomic_t arrived = 0;

extern "C" void NoteArrival(int) { arrived = 1; }

// A hold inside another (the rebuilt archive put in place while the run holds interrupts until
// "Done.") must not let an interrupt through when it ends: only the outermost hold does.
TEST(InterruptsHeld, InsideAnotherKeepsInterruptsWaitingUntilTheOuterEnds) {
    struct sigaction noting {};
    noting.sa_handler = NoteArrival;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGHUP, &noting, &previous), 0);
    arrived = 0;
    {
        const InterruptsHeld outer;
        {
            const InterruptsHeld inner;
            ::raise(SIGHUP);
            EXPECT_EQ(arrived, 0);
        }
        EXPECT_EQ(arrived, 0) << "the inner hold let the interrupt through";
    }
    EXPECT_EQ(arrived, 1);
    ::sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
}  // namespace kestrin::platform
