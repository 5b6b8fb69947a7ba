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

// Shows the option window modally, on this thread, until a completed button closes it or the
// user closes it. Returns false, having shown nothing, when no display is there to show it on.
// Implemented once per window library.
bool ShowOptionDialog(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption);

}  // namespace kestrin::dialog
