#include "dialog/visual_option.h"

#include <utility>

namespace kestrin::dialog {

namespace {

const TFileFilter ArchiveFilter{"FORGE Files", "*.forge"};
constexpr const char* ArchiveTitle = "Select the FORGE file";
constexpr const char* FolderTitle = "Select the folder";

// Blanks and the ASCII control characters; bytes of UTF-8 sequences are never among them.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

TVisualOption::TVisualOption(TOptionWindow& window, TRunValueRefs values, std::function<void()> dispatchOption)
    : FWindow(window), FValues(values), FDispatchOption(std::move(dispatchOption)) {}

void TVisualOption::btn_ExportClick() { RunOption("-e"); }

void TVisualOption::btn_ImportClick() { RunOption("-i"); }

void TVisualOption::RunOption(const char* option) {
    FValues.Option = option;
    // Filter and title are given at every showing, so each button shows the same picker.
    const auto forgeFile = FWindow.ShowArchivePicker(ArchiveFilter, ArchiveTitle);
    if (!forgeFile) return;
    FValues.ForgeFile = *forgeFile;
    const auto outputFolder = FWindow.ShowFolderPicker(FolderTitle);
    if (!outputFolder) return;
    FValues.OutputFolder = *outputFolder;
    // The run prints to the console behind the window; the window is gone while it runs.
    FWindow.Hide();
    FValues.PauseAtExit = true;
    FDispatchOption();
    FWindow.Close();
}

void TVisualOption::lbl_OskelClick() { FWindow.OpenAddress(Trim(FWindow.LinkCaption())); }

void TVisualOption::lbl_OskelMouseMove() { FWindow.SetLinkStyle(TLinkStyle::BoldItalicUnderline); }

void TVisualOption::lbl_OskelMouseLeave() { FWindow.SetLinkStyle(TLinkStyle::Bold); }

std::string LabelCaption(std::string_view text) {
    std::string caption = " ";
    caption.append(text).append(" ");
    return caption;
}

}  // namespace kestrin::dialog
