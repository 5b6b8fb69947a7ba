#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialog/option_dialog.h"

namespace kestrin::dialog::fltk {

// The option window runs as a program of its own, kestrin-window, so that the command-line tool
// loads no window library. The tool starts it with the form's three texts as its arguments, and
// the path and name of an archive chosen beforehand behind them, and reads the choice of a
// completed button back from this file descriptor.
constexpr int ChoiceChannel = 3;

// kestrin-window's exit status when there is no display to show the window on.
constexpr int NoDisplayStatus = 3;

// Started with one of these and two texts, the caption and the message, kestrin-window shows the
// outcome of a run instead, in a dialog of its own, and sends nothing.
constexpr std::string_view DoneSwitch = "--done";
constexpr std::string_view FailedSwitch = "--failed";

// Each value ends with a zero byte, which no path holds.
std::string EncodeChoice(const Choice& choice);

// Nothing unless the bytes hold exactly three whole values: a window closed without a choice
// sends nothing, and one that ends part way has made no choice either.
std::optional<Choice> DecodeChoice(std::string_view bytes);

}  // namespace kestrin::dialog::fltk
