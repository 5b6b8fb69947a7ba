#include "platform/folder_listing.h"

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/fnv1a.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

[[noreturn]] void RaiseListError(const std::string& folder, DWORD error) {
    RaiseFileError(FileAction::ReadFolder, folder, win::SystemMessage(error));
}

// Windows folders hold no named pipes or devices.
ItemKind KindOf(const WIN32_FIND_DATAW& item) {
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ItemKind::Link;
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ItemKind::Folder;
    return ItemKind::File;
}

bool IsDotName(const wchar_t* name) { return std::wstring_view(name) == L"." || std::wstring_view(name) == L".."; }

}  // namespace

// The search hands over its first item when it starts; Next gives that one first.
struct FolderListing::State {
    std::string folder;
    HANDLE search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW item{};
    bool itemWaits = false;
};

FolderListing::FolderListing(const std::string& folder) : state_(std::make_unique<State>()) {
    state_->folder = folder;
    std::wstring pattern = win::FullPathOf(folder);
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    state_->search = ::FindFirstFileExW(win::ApiForm(pattern).c_str(), FindExInfoBasic, &state_->item,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (state_->search != INVALID_HANDLE_VALUE) {
        state_->itemWaits = true;
        return;
    }
    const DWORD error = ::GetLastError();
    // A drive's root that holds nothing has not even "." to find.
    if (error == ERROR_FILE_NOT_FOUND) return;
    // The search reports a file at the folder's name as a path or a name it cannot find; the
    // file itself is asked for without the trailing separator, which only a folder's name takes.
    std::wstring name = win::FullPathOf(folder);
    while (name.size() > 3 && name.back() == L'\\') name.pop_back();
    const DWORD attributes = ::GetFileAttributesW(win::ApiForm(name).c_str());
    const bool isFile = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    RaiseListError(folder, isFile ? ERROR_DIRECTORY : error);
}

FolderListing::~FolderListing() {
    if (state_->search != INVALID_HANDLE_VALUE) ::FindClose(state_->search);
}

std::optional<FolderListing::Item> FolderListing::Next() {
    for (;;) {
        if (!state_->itemWaits) {
            if (state_->search == INVALID_HANDLE_VALUE) return std::nullopt;
            if (!::FindNextFileW(state_->search, &state_->item)) {
                const DWORD error = ::GetLastError();
                if (error != ERROR_NO_MORE_FILES) RaiseListError(state_->folder, error);
                return std::nullopt;
            }
        }
        state_->itemWaits = false;
        if (IsDotName(state_->item.cFileName)) continue;
        return Item{win::Narrow(state_->item.cFileName), KindOf(state_->item)};
    }
}

// Over the UTF-16 units in capitals, as the OS compares them.
uint64_t FileNameHash(std::string_view name) {
    std::wstring wide = win::Widen(name);
    ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    Fnv1a hash;
    for (const wchar_t unit : wide) hash.Add(static_cast<uint16_t>(unit));
    return hash.Value();
}

bool SameFileName(std::string_view one, std::string_view other) {
    const std::wstring first = win::Widen(one);
    const std::wstring second = win::Widen(other);
    return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                  static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace kestrin::platform
