#pragma once

#include <optional>
#include <string>

namespace kestrin::dialog {

// One entry of a picker's type list: the name the user reads and the pattern of the files it
// lets through.
struct TFileFilter {
    std::string Name;
    std::string Pattern;

    // How the picker shows the entry: "FORGE Files (*.forge)".
    std::string Caption() const { return Name + " (" + Pattern + ")"; }
};

// The two font styles of the web-link label: as designed, and while the mouse is over it.
enum class TLinkStyle { Bold, BoldItalicUnderline };

// What the option form needs from the window library: its two pickers, hiding and closing the
// window, the link label's caption and style, and the desktop's opener for an address. One
// implementation per window library; the form's logic (TVisualOption) sees only this.
class TOptionWindow {
public:
    virtual ~TOptionWindow() = default;

    // The archive picker (OpenD_Input), showing the files of `filter`. Returns the chosen file's
    // full path, or nothing when the user cancels.
    virtual std::optional<std::string> ShowArchivePicker(const TFileFilter& filter, const std::string& title) = 0;

    // The folder picker (SelectFolderD). Returns the chosen folder's full path as the picker
    // gives it, or nothing when the user cancels.
    virtual std::optional<std::string> ShowFolderPicker(const std::string& title) = 0;

    // Takes the window off the screen while a run prints to the console; the modal showing
    // goes on until Close.
    virtual void Hide() = 0;

    // Ends the modal showing.
    virtual void Close() = 0;

    virtual std::string LinkCaption() const = 0;
    virtual void SetLinkStyle(TLinkStyle style) = 0;

    // Hands the address to the desktop's opener; whether that worked is not reported, since
    // nothing would be done about it.
    virtual void OpenAddress(const std::string& address) = 0;
};

}  // namespace kestrin::dialog
