#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dialog/option_dialog.h"
#include "dialog/option_window.h"

namespace kestrin::dialog {

// The option form's handlers, apart from any window library: each button asks for the archive,
// unless one was chosen before the window showed, and the folder, records the choice and closes
// the window; the web link opens the address it shows.
class VisualOption {
public:
    VisualOption(OptionWindow& window, std::optional<std::string> chosenArchivePath)
        : window_(window), chosenArchivePath_(std::move(chosenArchivePath)) {}

    void OnExport();
    void OnImport();
    void OnLinkClick();
    void OnLinkHover();
    void OnLinkLeave();

    // The choice of the button that completed; nothing while none has.
    const std::optional<Choice>& Chosen() const { return choice_; }

private:
    void Choose(const char* option);

    std::optional<std::string> ArchivePath();

    OptionWindow& window_;
    std::optional<std::string> chosenArchivePath_;
    std::optional<Choice> choice_;
};

// The form's labels carry their text with one blank at each end.
std::string LabelCaption(std::string_view text);

}  // namespace kestrin::dialog
