#pragma once

#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace kestrin::dialog::win32 {

// The program's texts are UTF-8; the wide Windows API takes UTF-16.
inline std::wstring Wide(std::string_view text) {
    const std::u16string wide = platform::Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view text) {
    return platform::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace kestrin::dialog::win32
