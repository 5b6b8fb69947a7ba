#pragma once

#include <string>
#include <string_view>

namespace kestrin::dialog::fltk {

// Turns a file-type filter of pairs "Name (*.ext)|*.ext|..." into FLTK's "Name\t*.ext\n...".
// FLTK's pickers append the pattern to the name themselves, so a trailing " (pattern)" in the
// name is dropped.
std::string FltkFilter(std::string_view filter);

}  // namespace kestrin::dialog::fltk
