#include "dialog/fltk/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/filename.H>
#include <FL/x.H>

#include <utility>

#include "dialog/fltk/filter.h"
#include "dialog/fltk/labels.h"
#include "dialog/fltk/picture.h"
#include "dialog/form_layout.h"

namespace kestrin::dialog::fltk {

namespace {

using form::ClientHeight;
using form::ClientWidth;
// The form's font: 8 points at 96 pixels per inch.
constexpr Fl_Fontsize FontSize = 11;

std::optional<std::string> Choose(Fl_Native_File_Chooser& chooser) {
    // 1 is a cancel and -1 a chooser that failed to show: either way nothing was chosen.
    if (chooser.show() != 0) return std::nullopt;
    return std::string(chooser.filename());
}

template <typename TLabel>
TLabel* NewLabel(const form::TBounds& bounds, std::string_view text, Fl_Color color) {
    auto* label = new TLabel(bounds.Left, bounds.Top, bounds.Width, bounds.Height, LabelCaption(text));
    label->labelfont(FL_HELVETICA_BOLD);
    label->labelsize(FontSize);
    label->labelcolor(color);
    // The sizes were laid out for a narrower font than the desktop may have: a wider text
    // grows its label rather than being cut.
    label->WidenToText();
    return label;
}

Fl_Button* NewButton(const form::TBounds& bounds, const char* caption) {
    auto* button = new Fl_Button(bounds.Left, bounds.Top, bounds.Width, bounds.Height, caption);
    button->labelsize(FontSize);
    return button;
}

// The option window in FLTK. The window owns its widgets (FLTK deletes a group's children with
// it); the members below it only observe them.
class TFltkOptionWindow final : public TOptionWindow {
public:
    explicit TFltkOptionWindow(const TOptionTexts& texts)
        : FPicture("Image1", Picture), FWindow(ClientWidth, ClientHeight) {
        FWindow.copy_label(std::string(texts.Caption).c_str());
        // Drawn in this order: the picture, the labels over it, the buttons above both. The
        // buttons' order is also the tab order.
        auto* image1 = new Fl_Box(0, 0, ClientWidth, ClientHeight);
        image1->image(FPicture);
        NewLabel<TTextLabel>(form::Label2, texts.Credit, FL_BLACK);
        lbl_Oskel = NewLabel<TLinkLabel>(form::lbl_Oskel, texts.WebAddress, fl_rgb_color(form::LinkRed, 0, 0));
        btn_Export = NewButton(form::btn_Export, "Export");
        btn_Import = NewButton(form::btn_Import, "Import");
        FWindow.end();
        FWindow.size_range(ClientWidth, ClientHeight, ClientWidth, ClientHeight);
        FWindow.position(Fl::x() + (Fl::w() - ClientWidth) / 2, Fl::y() + (Fl::h() - ClientHeight) / 2);
        FWindow.set_modal();
    }

    void ShowModal(TVisualOption& form) {
        btn_Export->callback([](Fl_Widget*, void* data) { static_cast<TVisualOption*>(data)->btn_ExportClick(); }, &form);
        btn_Import->callback([](Fl_Widget*, void* data) { static_cast<TVisualOption*>(data)->btn_ImportClick(); }, &form);
        lbl_Oskel->Bind(form);
        FWindow.show();
        // Closing (Escape, the title bar's close button, or Close) hides the window.
        while (FWindow.shown()) Fl::wait();
    }

    std::optional<std::string> ShowArchivePicker(const std::string& filter, const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
        chooser.filter(FltkFilter(filter).c_str());
        chooser.title(title.c_str());
        return Choose(chooser);
    }

    std::optional<std::string> ShowFolderPicker(const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
        chooser.title(title.c_str());
        return Choose(chooser);
    }

    void Hide() override {
        FWindow.hide();
        // The run that follows keeps the event loop away: the window must leave the screen now.
        Fl::flush();
    }

    // Hiding is what ends the modal loop in ShowModal; Hide is only ever followed by Close
    // inside the same handler, before the loop looks again.
    void Close() override { FWindow.hide(); }

    std::string LinkCaption() const override { return lbl_Oskel->Text(); }

    void SetLinkStyle(TLinkStyle style) override {
        const bool hovered = style == TLinkStyle::BoldItalicUnderline;
        lbl_Oskel->SetStyle(hovered ? FL_HELVETICA_BOLD_ITALIC : FL_HELVETICA_BOLD, hovered);
    }

    void OpenAddress(const std::string& address) override { fl_open_uri(address.c_str()); }

private:
    // Declared before the window, which draws it, so that it outlives the window.
    Fl_JPEG_Image FPicture;
    Fl_Double_Window FWindow;
    TLinkLabel* lbl_Oskel = nullptr;
    Fl_Button* btn_Export = nullptr;
    Fl_Button* btn_Import = nullptr;
};

}  // namespace

bool ShowOptionWindow(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption) {
    // Without a display FLTK would end the process itself, with its own message; the program
    // answers with its own line instead. FLTK then works on the display opened here.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    fl_open_display(display);
    TFltkOptionWindow window(texts);
    TVisualOption form(window, values, std::move(dispatchOption));
    window.ShowModal(form);
    return true;
}

}  // namespace kestrin::dialog::fltk
