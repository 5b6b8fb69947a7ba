#include "dialog/option_dialog.h"

namespace kestrin::dialog {

// For a build that has no window library yet: the tool answers as it does without a display,
// and stays fully usable with its arguments.
bool ShowOptionDialog(const TOptionTexts&, TRunValueRefs, std::function<void()>) { return false; }

}  // namespace kestrin::dialog
