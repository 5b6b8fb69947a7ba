#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dialog/option_window.h"

namespace kestrin::dialog {

// The run values the form fills, owned by the program's entry.
struct TRunValueRefs {
    std::string& Option;
    std::string& ForgeFile;
    std::string& OutputFolder;
    bool& PauseAtExit;
};

// The option form's handlers, apart from any window library: each button asks for the archive
// and the folder, fills the run values, hides the window, runs the dispatcher and closes the
// window; the link label opens the address it shows.
class TVisualOption {
public:
    TVisualOption(TOptionWindow& window, TRunValueRefs values, std::function<void()> dispatchOption);

    void btn_ExportClick();
    void btn_ImportClick();
    void lbl_OskelClick();
    void lbl_OskelMouseMove();
    void lbl_OskelMouseLeave();

private:
    void RunOption(const char* option);

    TOptionWindow& FWindow;
    TRunValueRefs FValues;
    std::function<void()> FDispatchOption;
};

// The form's labels carry their text with one blank at each end.
std::string LabelCaption(std::string_view text);

}  // namespace kestrin::dialog
