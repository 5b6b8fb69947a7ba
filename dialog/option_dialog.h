#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace kestrin::dialog {

// The texts the program gives the form: its caption, the credit line and the web address.
struct OptionTexts {
    std::string_view caption;
    std::string_view credit;
    std::string_view webAddress;
};

// What a completed button chose.
struct Choice {
    std::string option;
    std::string archivePath;
    std::string outputFolder;

    bool operator==(const Choice&) const = default;
};

// An archive chosen before the window shows, as one dropped on the program or opened with it from
// a file manager: Export and Import then ask only for the folder, and the window shows the
// archive's name in place of the credit line.
struct ChosenArchive {
    std::string path;
    std::string name;  // as the user reads it: the path's last name, without control characters
};

// There is no display to show the window on; the program says so in its own words.
class NoDisplay : public Error {
public:
    NoDisplay() : Error("There is no display to show the option window on.") {}
};

// Shows the option window modally until a button completes or the user closes it; the window is
// gone when this returns. The choice of a completed button, or nothing when the window was closed
// without one; with an archive chosen beforehand, the buttons ask only for the folder. Raises
// NoDisplay when there is no display to show it on, Error when it cannot be shown for another
// reason. Implemented once per window library: the Win32 window in this process, the FLTK one in
// a program of its own.
std::optional<Choice> ShowOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive);

}  // namespace kestrin::dialog
