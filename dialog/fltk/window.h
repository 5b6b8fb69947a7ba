#pragma once

#include <optional>

#include "dialog/option_dialog.h"
#include "dialog/outcome_dialog.h"

namespace kestrin::dialog::fltk {

// ShowOptionWindow of the tool, inside kestrin-window: the FLTK window, shown modally until a
// button completes or the user closes it. Raises NoDisplay, having shown nothing, when there is
// no display to show it on.
std::optional<Choice> ShowOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive);

// ShowOutcome of the tool, inside kestrin-window: FLTK's message dialog, until the user closes
// it. Raises NoDisplay, having shown nothing, when there is no display to show it on.
void ShowOutcome(const OutcomeTexts& outcome);

}  // namespace kestrin::dialog::fltk
