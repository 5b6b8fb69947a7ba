#include "dialog/win32/pickers.h"

#include <shobjidl.h>

#include "dialog/win32/com.h"
#include "dialog/win32/text.h"

namespace kestrin::dialog::win32 {

namespace {

struct TCoTaskMemFree {
    void operator()(wchar_t* memory) const noexcept { ::CoTaskMemFree(memory); }
};

std::wstring WithoutPatternSuffix(const std::wstring& name, const std::wstring& patterns) {
    const std::wstring suffix = L" (" + patterns + L")";
    return name.ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : name;
}

std::optional<std::string> Pick(HWND owner, const std::string& title, FILEOPENDIALOGOPTIONS options,
                                const std::vector<TFileType>& types) {
    const auto dialog = CreateComObject<IFileOpenDialog>(CLSID_FileOpenDialog);
    if (!dialog) return std::nullopt;
    FILEOPENDIALOGOPTIONS current = 0;
    if (FAILED(dialog->GetOptions(&current)) || FAILED(dialog->SetOptions(current | options | FOS_FORCEFILESYSTEM)))
        return std::nullopt;
    dialog->SetTitle(Wide(title).c_str());
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const auto& [name, patterns] : types) specs.push_back({name.c_str(), patterns.c_str()});
    if (!specs.empty()) dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    // A cancel is a failure too: either way nothing was chosen.
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    IShellItem* chosen = nullptr;
    if (FAILED(dialog->GetResult(&chosen))) return std::nullopt;
    const TComPtr<IShellItem> item(chosen);
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    const std::unique_ptr<wchar_t, TCoTaskMemFree> owned(path);
    return Narrow(path);
}

}  // namespace

std::vector<TFileType> FileTypesOf(const std::string& filter) {
    std::vector<std::wstring> parts;
    for (std::size_t start = 0;;) {
        const auto bar = filter.find('|', start);
        parts.push_back(Wide(filter.substr(start, bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<TFileType> types;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        types.emplace_back(WithoutPatternSuffix(parts[i], parts[i + 1]), parts[i + 1]);
    return types;
}

std::optional<std::string> PickFile(HWND owner, const std::vector<TFileType>& types, const std::string& title) {
    return Pick(owner, title, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST, types);
}

std::optional<std::string> PickFolder(HWND owner, const std::string& title) {
    return Pick(owner, title, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST, {});
}

}  // namespace kestrin::dialog::win32
