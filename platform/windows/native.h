#pragma once

#include <windows.h>
// windows.h names ReplaceFileA/W through a macro that would rename platform::ReplaceFile.
#undef ReplaceFile

#include <string>
#include <string_view>

// What the Windows sources share: text conversion for the wide API, the path forms it takes,
// and the OS's error texts.
namespace kestrin::platform::win {

// The longest path the extended-length form reaches, in UTF-16 units.
constexpr std::size_t LongestPath = 32767;

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The absolute, canonical form of one of Kestrin's paths as GetFullPathNameW makes it, "/" read as "\";
// the path as given when the OS cannot make one.
std::wstring FullPathOf(const std::string& path);

// The form of a full path that the wide API is handed: the extended-length one ("\\?\",
// "\\?\UNC\") once the path is too long for the classic one.
std::wstring ApiForm(std::wstring full);

// ApiForm of the full path of one of Kestrin's paths.
std::wstring ApiPath(const std::string& path);

// A full path as the user reads it: without the extended-length prefix.
std::wstring WithoutExtendedPrefix(std::wstring_view path);
std::string DisplayPath(std::wstring_view path);

// The OS's own text for an error code, without the line break it ends with.
std::string SystemMessage(DWORD error);

}  // namespace kestrin::platform::win
