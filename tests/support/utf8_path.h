#pragma once

#include <filesystem>
#include <string>

// Kestrin's paths are UTF-8; std::filesystem's narrow strings are the ANSI code page's on
// Windows. Paths with names beyond ASCII cross between the two here.
namespace kestrin::test {

inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path FromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace kestrin::test
