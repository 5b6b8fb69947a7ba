#include "dialog/outcome_dialog.h"

#include "dialog/fltk/choice.h"
#include "dialog/fltk/window_program.h"
#include "platform/error.h"

namespace kestrin::dialog {

void ShowOutcome(const OutcomeTexts& outcome) {
    try {
        fltk::RunWindowProgram({std::string(outcome.failed ? fltk::FailedSwitch : fltk::DoneSwitch),
                                std::string(outcome.caption), std::string(outcome.message)});
    } catch (const Error&) {
        // The window program that would show it cannot start: the tool has no other way.
    }
}

}  // namespace kestrin::dialog
