/*
 * Shows the shell's file-open dialog as either a file picker or a folder picker, owned by the
 * given window, and returns the chosen item's file-system path through Narrow. Every failing step
 * gives nothing: no dialog object, options refused, a cancel, no result or no path. Callers
 * therefore see the same answer for a cancel and a failure. Callers run inside ComApartment;
 * without COM on the thread, the dialog object cannot be created and the picker gives nothing.
 */
#include "dialog/win32/pickers.h"

#include <shobjidl.h>

#include "dialog/win32/com.h"
#include "platform/windows/native.h"

namespace kestrin::dialog::win32 {

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* memory) const noexcept { ::CoTaskMemFree(memory); }
};

using platform::win::Narrow;
using platform::win::Widen;

std::optional<std::string> Pick(HWND owner, const std::string& title, FILEOPENDIALOGOPTIONS options,
                                const FileFilter* filter) {
    const auto dialog = CreateComObject<IFileOpenDialog>(CLSID_FileOpenDialog);
    if (!dialog) return std::nullopt;
    FILEOPENDIALOGOPTIONS current = 0;
    // Keeps the dialog's own options and adds FOS_FORCEFILESYSTEM, so only items with a
    // file-system path can be chosen, as SIGDN_FILESYSPATH below needs.
    if (FAILED(dialog->GetOptions(&current)) || FAILED(dialog->SetOptions(current | options | FOS_FORCEFILESYSTEM)))
        return std::nullopt;
    dialog->SetTitle(Widen(title).c_str());
    if (filter != nullptr) {
        // The dialog shows the caption as it is given; it adds no pattern of its own.
        const std::wstring caption = Widen(filter->Caption());
        const std::wstring pattern = Widen(filter->pattern);
        // The spec holds only pointers, so caption and pattern must stay alive until SetFileTypes
        // has been called.
        const COMDLG_FILTERSPEC fileType{caption.c_str(), pattern.c_str()};
        dialog->SetFileTypes(1, &fileType);
    }
    // A cancel is a failure too: either way nothing was chosen.
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    IShellItem* chosen = nullptr;
    if (FAILED(dialog->GetResult(&chosen))) return std::nullopt;
    // Takes the reference GetResult handed over, so it is released on every return below.
    const ComPtr<IShellItem> item(chosen);
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    // The shell allocates the path with CoTaskMemAlloc; it is freed after Narrow has built the
    // result from it.
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> owned(path);
    return Narrow(path);
}

}  // namespace

std::optional<std::string> PickFile(HWND owner, const FileFilter& filter, const std::string& title) {
    // Picks an existing file only: the dialog itself refuses names of files that are not there.
    return Pick(owner, title, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST, &filter);
}

std::optional<std::string> PickFolder(HWND owner, const std::string& title) {
    // Turns the dialog into a folder picker; no file type list applies.
    return Pick(owner, title, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST, nullptr);
}

}  // namespace kestrin::dialog::win32
