#include <cwctype>
#include <string_view>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

[[noreturn]] void RaiseFolderError(const std::wstring& full, const std::string& why) {
    throw Error("The folder path \"" + win::Narrow(full) + "\" " + why);
}

// Where the folders below the root begin: after "C:\", or after "\\server\share\".
std::size_t RootLength(std::wstring_view full) {
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return 3;
    if (!full.starts_with(L"\\\\")) return 0;
    const auto server = full.find(L'\\', 2);
    const auto share = server == std::wstring_view::npos ? server : full.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? full.size() : share + 1;
}

// The characters Windows refuses in a name; ":" only after a drive letter.
void CheckCharacters(const std::wstring& full) {
    constexpr std::wstring_view Refused = L"<>\"|?*";
    for (std::size_t i = 0; i < full.size(); ++i) {
        const wchar_t c = full[i];
        if (c < 0x20) RaiseFolderError(full, "holds a control character, which Windows does not allow in a path.");
        if (Refused.find(c) == std::wstring_view::npos && !(c == L':' && !(i == 1 && RootLength(full) == 3))) continue;
        std::string why = "holds \"" + win::Narrow(std::wstring(1, c)) + "\", which Windows does not allow in a path.";
        // A batch file's "%~dp0" ends with "\", which escapes the closing quote into the argument.
        if (c == L'"' && i + 1 == full.size())
            why += " A \"\\\" in front of a closing quote makes the quote part of the path: drop that \"\\\".";
        RaiseFolderError(full, why);
    }
}

// The names Windows keeps for its devices, in any case and with any extension: a folder of such a
// name leads to the device instead.
bool IsDeviceName(std::wstring_view component) {
    const auto end = component.find_last_not_of(L" .");
    component = component.substr(0, end == std::wstring_view::npos ? 0 : end + 1);
    component = component.substr(0, component.find(L'.'));
    const auto base = component.find_last_not_of(L' ');
    component = component.substr(0, base == std::wstring_view::npos ? 0 : base + 1);
    std::wstring upper(component);
    for (auto& c : upper) c = static_cast<wchar_t>(::towupper(c));
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL") return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) && upper[3] >= L'1' &&
           upper[3] <= L'9';
}

// Asked of the path as given: its full form would already name the device ("\\.\CON").
void CheckDeviceNames(const std::wstring& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find_first_of(L"\\/", start);
        const auto component =
            std::wstring_view(path).substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (IsDeviceName(component))
            RaiseFolderError(path, "holds \"" + win::Narrow(component) +
                                       "\", a name that Windows keeps for a device: no folder can have it.");
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
}

void CheckLength(const std::wstring& full) {
    if (win::ApiForm(full).size() > win::LongestPath)
        RaiseFolderError(full, "is too long. " + win::SystemMessage(ERROR_FILENAME_EXCED_RANGE));
}

// CreateDirectoryW reports a missing drive as a missing parent folder, which it also is for a
// parent it could not create: only the drive itself tells them apart.
void CheckDrive(const std::wstring& full) {
    if (RootLength(full) != 3) return;
    const std::wstring root = full.substr(0, 3);
    if (::GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR)
        RaiseFolderError(full, "names the drive " + win::Narrow(root) + ", which does not exist.");
}

// Creates one folder whose parent is there; a folder already there is no error, anything else
// at its name is.
void CreateFolder(const std::wstring& folder, const std::wstring& full) {
    const std::wstring api = win::ApiForm(folder);
    if (::CreateDirectoryW(api.c_str(), nullptr)) return;
    DWORD error = ::GetLastError();
    if (error == ERROR_FILENAME_EXCED_RANGE) RaiseFolderError(full, "is too long. " + win::SystemMessage(error));
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_DIRECTORY)
        RaiseFolderError(full, "is not valid. " + win::SystemMessage(error));
    if (error == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = ::GetFileAttributesW(api.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
        error = ERROR_DIRECTORY;
    }
    RaiseFileError(FileAction::CreateFolder, win::Narrow(full), win::SystemMessage(error));
}

}  // namespace

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::ApiPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void CreateFolders(const std::string& path) {
    if (path.empty()) throw Error("The folder path is empty.");
    CheckDeviceNames(win::Widen(path));
    const std::wstring full = win::WithoutExtendedPrefix(win::FullPathOf(path));
    CheckCharacters(full);
    CheckLength(full);
    CheckDrive(full);
    for (auto end = full.find(L'\\', RootLength(full)); end != std::wstring::npos; end = full.find(L'\\', end + 1))
        CreateFolder(full.substr(0, end), full);
    CreateFolder(full, full);
}

std::optional<std::string> ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::nullopt;
        // A name that fills the buffer may have been cut short.
        if (length < path.size()) return FolderPart(win::DisplayPath(std::wstring_view(path).substr(0, length)));
        path.resize(path.size() * 2);
    }
}

std::string FullPath(const std::string& path) { return win::DisplayPath(win::FullPathOf(path)); }

void CheckReplaceable(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win::ApiPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // MoveFileExW refuses to replace either, with this error.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        RaiseFileError(FileAction::Create, path, win::SystemMessage(ERROR_ACCESS_DENIED));
}

void RemoveFile(const std::string& path) noexcept {
    // Only the path conversion can throw, and only for want of memory; clean-up then gives up.
    try {
        ::DeleteFileW(win::ApiPath(path).c_str());
    } catch (...) {
    }
}

}  // namespace kestrin::platform
