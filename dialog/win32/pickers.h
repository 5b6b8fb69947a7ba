#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "dialog/option_window.h"

namespace kestrin::dialog::win32 {

// The OS's file-open dialog and its folder picker, owned by `owner`. Each returns the full
// path chosen, or nothing when the user cancels or the picker cannot be shown.
std::optional<std::string> PickFile(HWND owner, const FileFilter& filter, const std::string& title);
std::optional<std::string> PickFolder(HWND owner, const std::string& title);

}  // namespace kestrin::dialog::win32
