/*
 * Holds the option form's handlers. Either button runs Choose, which takes the archive chosen
 * beforehand or asks the archive picker, then asks the folder picker. Only when both give a path
 * does it record the choice with the button's option and close the window. A cancel at either
 * picker leaves the window open with no choice recorded. A click on the link opens its caption,
 * trimmed of the blanks LabelCaption adds.
 */
#include "dialog/visual_option.h"

namespace kestrin::dialog {

namespace {

const FileFilter ArchiveFilter{"FORGE Files", "*.forge"};
constexpr const char* ArchiveTitle = "Select the FORGE file";
constexpr const char* FolderTitle = "Select the folder";

// Blanks and the ASCII control characters; bytes of UTF-8 sequences are never among them.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// Trims from both ends: "  ab\t" gives "ab". Text made only of trimmed characters gives an empty
// string, since first reaches last.
std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

void VisualOption::OnExport() { Choose("-e"); }

void VisualOption::OnImport() { Choose("-i"); }

// Filter and title are given at every showing, so each button shows the same picker.
std::optional<std::string> VisualOption::ArchivePath() {
    if (chosenArchivePath_) return chosenArchivePath_;
    return window_.ShowArchivePicker(ArchiveFilter, ArchiveTitle);
}

void VisualOption::Choose(const char* option) {
    const auto archivePath = ArchivePath();
    if (!archivePath) return;
    const auto outputFolder = window_.ShowFolderPicker(FolderTitle);
    if (!outputFolder) return;
    choice_ = Choice{option, *archivePath, *outputFolder};
    window_.Close();
}

// Trim removes the blank LabelCaption put at each end, so the opener gets the bare address.
void VisualOption::OnLinkClick() { window_.OpenAddress(Trim(window_.LinkCaption())); }

void VisualOption::OnLinkHover() { window_.SetLinkStyle(LinkStyle::BoldItalicUnderline); }

void VisualOption::OnLinkLeave() { window_.SetLinkStyle(LinkStyle::Bold); }

std::string LabelCaption(std::string_view text) {
    std::string caption = " ";
    caption.append(text).append(" ");
    return caption;
}

}  // namespace kestrin::dialog
