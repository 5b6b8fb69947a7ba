/*
 * Converts between the program's UTF-8 text and the UTF-16 the wide API takes, builds full paths,
 * and fetches the OS's error texts. A path flows from NativeForm through Widen into
 * GetFullPathNameW (FullPathOf); ApiForm then adds the extended-length prefix only to long paths.
 * WithoutExtendedPrefix and DisplayPath undo that prefix for messages. No state is shared between
 * calls.
 */
#include "platform/windows/native.h"

#include <memory>

#include "platform/paths.h"
#include "platform/utf16.h"

namespace kestrin::platform::win {

namespace {

constexpr std::wstring_view ExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view ExtendedUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view DevicePrefix = L"\\\\.\\";
constexpr std::wstring_view UncPrefix = L"\\\\";

// CreateDirectoryW refuses classic paths from MAX_PATH - 12 characters on (room is kept for an
// 8.3 file name inside), and the file functions from MAX_PATH: from the lower limit on, only
// the extended-length form reaches the path.
constexpr std::size_t ClassicLimit = MAX_PATH - 12;

bool IsDriveAbsolute(std::wstring_view path) { return path.size() >= 3 && path[1] == L':' && path[2] == L'\\'; }

struct LocalFreeDeleter {
    void operator()(wchar_t* memory) const { ::LocalFree(memory); }
};

}  // namespace

std::wstring Widen(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view text) { return Utf16ToUtf8(std::u16string(text.begin(), text.end())); }

std::wstring FullPathOf(const std::string& path) {
    const std::wstring wide = Widen(NativeForm(path));
    // The first try uses MAX_PATH units; the loop grows the buffer to the size the OS asks for.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // When the OS cannot build a full path, the widened native path comes back unchanged.
        if (length == 0) return wide;
        // A buffer that is too small yields the size needed, terminator included.
        const bool fits = length < full.size();
        // Example: a 300-unit path first returns 300, which does not fit, so the buffer grows to
        // 301; the second call returns 299, which fits, and the buffer is trimmed to exactly 299.
        full.resize(fits ? length : length + 1);
        if (fits) return full;
    }
}

std::wstring ApiForm(std::wstring full) {
    // With MAX_PATH at 260 the limit is 248: a 248-unit drive path becomes "\\?\C:\…", while a
    // 247-unit one passes unchanged.
    if (full.size() < ClassicLimit) return full;
    if (full.starts_with(ExtendedPrefix) || full.starts_with(DevicePrefix)) return full;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x": the two leading separators give way to
    // the UNC prefix.
    if (full.starts_with(UncPrefix)) return std::wstring(ExtendedUncPrefix) + full.substr(UncPrefix.size());
    if (IsDriveAbsolute(full)) return std::wstring(ExtendedPrefix) + full;
    return full;
}

std::wstring ApiPath(const std::string& path) { return ApiForm(FullPathOf(path)); }

std::wstring WithoutExtendedPrefix(std::wstring_view path) {
    // Undoes ApiForm's UNC rewrite, so it must be tested before the shorter extended prefix.
    if (path.starts_with(ExtendedUncPrefix)) return std::wstring(UncPrefix) += path.substr(ExtendedUncPrefix.size());
    if (path.starts_with(ExtendedPrefix)) path.remove_prefix(ExtendedPrefix.size());
    return std::wstring(path);
}

std::string DisplayPath(std::wstring_view path) { return Narrow(WithoutExtendedPrefix(path)); }

std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // unique_ptr calls LocalFree only when FormatMessageW stored a buffer.
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owner(buffer);
    if (length == 0) return "System error " + std::to_string(error) + ".";
    std::wstring_view text(buffer, length);
    // Trims the trailing line break; a text made only of whitespace gives an empty string.
    const auto end = text.find_last_not_of(L" \t\r\n");
    return Narrow(text.substr(0, end == std::wstring_view::npos ? 0 : end + 1));
}

}  // namespace kestrin::platform::win
