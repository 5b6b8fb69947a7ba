#pragma once

#include <string>
#include <vector>

namespace kestrin::dialog::fltk {

// How kestrin-window ended: its exit status (-1 when it did not exit), and what it sent through
// ChoiceChannel.
struct WindowResult {
    int status;
    std::string sent;
};

// Runs kestrin-window, found beside this program, with `arguments` until it ends. Raises Error
// when it cannot be started.
WindowResult RunWindowProgram(const std::vector<std::string>& arguments);

}  // namespace kestrin::dialog::fltk
