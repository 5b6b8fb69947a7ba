#pragma once

#include <optional>
#include <string>

namespace kestrin::dialog {

// One entry of a picker's type list: the name the user reads and the pattern of the files it
// lets through.
struct FileFilter {
    std::string name;
    std::string pattern;

    // How the picker shows the entry: "FORGE Files (*.forge)".
    std::string Caption() const { return name + " (" + pattern + ")"; }
};

// The two font styles of the web link: as designed, and while the mouse is over it.
enum class LinkStyle { Bold, BoldItalicUnderline };

// What the option form needs from the window library: its two pickers, closing the window, the
// web link's caption and style, and the desktop's opener for an address. One implementation per
// window library; the form's logic (VisualOption) sees only this.
class OptionWindow {
public:
    virtual ~OptionWindow() = default;

    // The archive picker, showing the files of `filter`. Returns the chosen file's full path, or
    // nothing when the user cancels.
    virtual std::optional<std::string> ShowArchivePicker(const FileFilter& filter, const std::string& title) = 0;

    // The folder picker. Returns the chosen folder's full path as the picker gives it, or
    // nothing when the user cancels.
    virtual std::optional<std::string> ShowFolderPicker(const std::string& title) = 0;

    // Ends the modal showing; the window leaves the screen.
    virtual void Close() = 0;

    virtual std::string LinkCaption() const = 0;
    virtual void SetLinkStyle(LinkStyle style) = 0;

    // Hands the address to the desktop's opener; whether that worked is not reported, since
    // nothing would be done about it.
    virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace kestrin::dialog
