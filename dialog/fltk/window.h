#pragma once

#include <functional>

#include "dialog/option_dialog.h"
#include "dialog/visual_option.h"

namespace kestrin::dialog::fltk {

// Shows the FLTK option window modally until a completed button or the user closes it; a
// completed button fills the run values and calls `dispatchOption` while the window is hidden.
// Returns false, having shown nothing, when no display is there to show it on.
bool ShowOptionWindow(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption);

}  // namespace kestrin::dialog::fltk
