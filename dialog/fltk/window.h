#pragma once

#include <optional>

#include "dialog/option_dialog.h"

namespace kestrin::dialog::fltk {

// ShowOptionWindow of the tool, inside kestrin-window: the FLTK window, shown modally until a
// button completes or the user closes it. Raises NoDisplay, having shown nothing, when there is
// no display to show it on.
std::optional<Choice> ShowOptionWindow(const OptionTexts& texts);

}  // namespace kestrin::dialog::fltk
