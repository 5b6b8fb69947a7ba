#pragma once

#include <string_view>

namespace kestrin::dialog {

// How a run chosen in the option window ended, for a user who cannot see the console: the
// caption, and the run's last word, "Done." or its "ERROR: " line.
struct OutcomeTexts {
    std::string_view caption;
    std::string_view message;
    bool failed;
};

// Shows the outcome in a small dialog until the user closes it. Where it cannot be shown (no
// display, no window program) it shows nothing: the console's lines hold the outcome all the
// same, and there is no one left to tell. Implemented once per window library, as the option
// window is.
void ShowOutcome(const OutcomeTexts& outcome);

}  // namespace kestrin::dialog
