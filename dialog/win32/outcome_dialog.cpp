#include "dialog/outcome_dialog.h"

#include <windows.h>

#include "platform/windows/native.h"

namespace kestrin::dialog {

// No console comes to the front for the box to stand before: it comes to the front itself.
void ShowOutcome(const OutcomeTexts& outcome) {
    const UINT icon = outcome.failed ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxW(nullptr, platform::win::Widen(outcome.message).c_str(), platform::win::Widen(outcome.caption).c_str(),
                  MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace kestrin::dialog
