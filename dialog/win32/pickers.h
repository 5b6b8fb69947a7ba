#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrin::dialog::win32 {

// One entry of a picker's type list: its name as shown, and its patterns ("*.forge").
using TFileType = std::pair<std::wstring, std::wstring>;

// The type list of a filter in the form "Name (*.ext)|*.ext|...". The system's picker shows
// the patterns beside each name itself, so a name that ends with its own patterns in
// parentheses loses them.
std::vector<TFileType> FileTypesOf(const std::string& filter);

// The system's file-open dialog and its folder picker, owned by `owner`. Each returns the full
// path chosen, or nothing when the user cancels or the picker cannot be shown.
std::optional<std::string> PickFile(HWND owner, const std::vector<TFileType>& types, const std::string& title);
std::optional<std::string> PickFolder(HWND owner, const std::string& title);

}  // namespace kestrin::dialog::win32
