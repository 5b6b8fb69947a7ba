#pragma once

#include <optional>

#include "dialog/option_dialog.h"
#include "dialog/outcome_dialog.h"

namespace kestrin::dialog::fltk {

// Inside kestrin-window, what the tool's ShowOptionWindow starts it for: the FLTK window, shown
// modally until a button completes or the user closes it. Raises NoDisplay, having shown nothing,
// when there is no display to show it on.
std::optional<Choice> RunOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive);

// Inside kestrin-window, what the tool's ShowOutcome starts it for: FLTK's message dialog, until
// the user closes it. Raises NoDisplay, having shown nothing, when there is no display to show it
// on.
void RunOutcomeDialog(const OutcomeTexts& outcome);

}  // namespace kestrin::dialog::fltk
