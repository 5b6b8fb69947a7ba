#pragma once

#include <functional>
#include <string_view>

#include "dialog/visual_option.h"

namespace kestrin::dialog {

// The texts the program gives the form: its caption, the credit line and the web address.
struct TOptionTexts {
    std::string_view Caption;
    std::string_view Credit;
    std::string_view WebAddress;
};

// Shows the option window modally until a completed button closes it or the user closes it; a
// completed button fills the run values and calls `dispatchOption` once the window is hidden.
// Returns false, having shown nothing, when no display is there to show it on. Raises Error
// when the window cannot be shown for another reason. Implemented once per window library: the
// Win32 window in this process, the FLTK one in a program of its own.
bool ShowOptionDialog(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption);

}  // namespace kestrin::dialog
