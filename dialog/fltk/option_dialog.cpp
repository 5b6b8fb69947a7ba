/*
 * Runs the option window as kestrin-window with the form's caption, credit and web address, plus
 * the chosen archive's path and name when there is one, then decodes the choice that program sends
 * back.
 */
#include "dialog/option_dialog.h"

#include <string>
#include <vector>

#include "dialog/fltk/choice.h"
#include "dialog/fltk/window_program.h"

namespace kestrin::dialog {

std::optional<Choice> ShowOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive) {
    std::vector<std::string> arguments{std::string(texts.caption), std::string(texts.credit),
                                       std::string(texts.webAddress)};
    if (archive) arguments.insert(arguments.end(), {archive->path, archive->name});
    const fltk::WindowResult result = fltk::RunWindowProgram(arguments);
    // Checked before decoding, so a missing display is raised as NoDisplay whatever was sent.
    if (result.status == fltk::NoDisplayStatus) throw NoDisplay();
    auto choice = fltk::DecodeChoice(result.sent);
    // No whole choice: the user closed the window, unless its program failed.
    if (!choice && result.status != 0) throw Error("The option window ended unexpectedly.");
    return choice;
}

}  // namespace kestrin::dialog
