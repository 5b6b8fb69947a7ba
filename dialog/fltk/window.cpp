#include "dialog/fltk/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "dialog/fltk/labels.h"
#include "dialog/form_layout.h"
#include "dialog/pictures.h"

namespace kestrin::dialog::fltk {

namespace {

using form::ClientHeight;
using form::ClientWidth;
constexpr int DesignDpi = 96;
// The form's font size in points. The form was laid out for Tahoma at 8 points; the desktop's
// sans-serif is smaller to the eye at the same size, so the window takes 9.
constexpr int FontPoints = 9;
// The class the desktop knows the window by (WM_CLASS "kestrin", "Kestrin").
constexpr const char* WindowClass = "kestrin";

// The desktop's DPI as the X resource Xft.dpi gives it, which the desktop's settings set for
// every program; 96 without it. FLTK 1.3 does not scale by itself: the window scales its own
// layout, fonts and picture, and never below the size it was designed at.
int DesktopDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return DesignDpi;
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = DesignDpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
    XrmDestroyDatabase(database);
    return dpi > DesignDpi && dpi < 16 * DesignDpi ? static_cast<int>(std::lround(dpi)) : DesignDpi;
}

// Sizes designed at 96 DPI, on the desktop's DPI.
class TScale {
public:
    explicit TScale(int dpi) : FDpi(dpi) {}

    int operator()(int designed) const { return (designed * FDpi + DesignDpi / 2) / DesignDpi; }
    form::TBounds operator()(const form::TBounds& b) const {
        return {(*this)(b.Left), (*this)(b.Top), (*this)(b.Left + b.Width) - (*this)(b.Left),
                (*this)(b.Top + b.Height) - (*this)(b.Top)};
    }
    Fl_Fontsize FontSize() const { return (FontPoints * FDpi + 36) / 72; }

private:
    int FDpi;
};

// Tells the window manager that the window is a dialog, which gets a close button and no
// minimise or maximise. FLTK 1.3 has no call for it and maps the window as it creates it: the
// type goes out right behind the window's first requests, before anything is waited for.
void MarkAsDialog(const Fl_Window& window) {
    const Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(fl_display, fl_xid(&window), type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
}

// GTK, which FLTK loads at run time for its native chooser, logs warnings of its own into the
// console that shows the tool's lines: on an account without ~/.local/share, a few about
// recently-used.xbel for every file picked. None is the user's to act on, so GLib's default log
// handler, which every GTK message without a handler of its own goes to, becomes one that drops
// them. Found at run time as FLTK finds GTK; without GTK loaded there is nothing to silence.
void SilenceGtkLog() {
    using LogHandler = void (*)(const char* domain, int level, const char* message, void* data);
    using SetDefaultHandler = LogHandler (*)(LogHandler handler, void* data);
    const auto setDefaultHandler =
        reinterpret_cast<SetDefaultHandler>(::dlsym(RTLD_DEFAULT, "g_log_set_default_handler"));
    if (setDefaultHandler != nullptr) setDefaultHandler([](const char*, int, const char*, void*) {}, nullptr);
}

std::optional<std::string> Choose(Fl_Native_File_Chooser& chooser) {
    // FLTK has loaded GTK, when it uses it, as it created the chooser.
    SilenceGtkLog();
    // 1 is a cancel and -1 a chooser that failed to show: either way nothing was chosen.
    if (chooser.show() != 0) return std::nullopt;
    return std::string(chooser.filename());
}

// A push button that Enter and keypad Enter press too, as Space does, while it has the focus.
class TPushButton : public Fl_Button {
public:
    using Fl_Button::Fl_Button;

protected:
    int handle(int event) override {
        const bool enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
        if (event == FL_KEYBOARD && enter && Fl::focus() == this &&
            (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) == 0) {
            set_changed();
            do_callback();
            return 1;
        }
        return Fl_Button::handle(event);
    }
};

template <typename TLabel>
TLabel* NewLabel(const TScale& scale, const form::TBounds& designed, std::string_view text, Fl_Color color) {
    const form::TBounds bounds = scale(designed);
    auto* label = new TLabel(bounds.Left, bounds.Top, bounds.Width, bounds.Height, LabelCaption(text));
    label->labelfont(FL_HELVETICA_BOLD);
    label->labelsize(scale.FontSize());
    label->labelcolor(color);
    // The sizes were laid out for a smaller font than the desktop's: a bigger text grows its
    // label rather than being cut.
    label->GrowToText();
    return label;
}

Fl_Button* NewButton(const TScale& scale, const form::TBounds& designed, const char* caption) {
    const form::TBounds bounds = scale(designed);
    auto* button = new TPushButton(bounds.Left, bounds.Top, bounds.Width, bounds.Height, caption);
    button->labelsize(scale.FontSize());
    return button;
}

// The picture behind the controls at the window's size: scaled bilinearly, since FLTK's
// default scaling repeats pixels.
std::unique_ptr<Fl_Image> Picture(int width, int height) {
    // The built-in picture, the only data this decoder of unchecked length is given.
    Fl_JPEG_Image picture("Image1", PictureBytes);
    Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    return std::unique_ptr<Fl_Image>(picture.copy(width, height));
}

// The option window in FLTK. The window owns its widgets (FLTK deletes a group's children with
// it); the members below it only observe them.
class TFltkOptionWindow final : public TOptionWindow {
public:
    TFltkOptionWindow(const TOptionTexts& texts, const TScale& scale)
        : FPicture(Picture(scale(ClientWidth), scale(ClientHeight))),
          FWindow(FPicture->w(), FPicture->h()),
          FPickerFolder(std::filesystem::current_path().string()) {
        const int width = FWindow.w();
        const int height = FWindow.h();
        FWindow.copy_label(std::string(texts.Caption).c_str());
        // Drawn in this order: the picture, the labels over it, the buttons above both. The
        // buttons' order is also the tab order.
        auto* image1 = new Fl_Box(0, 0, width, height);
        image1->image(FPicture.get());
        NewLabel<TTextLabel>(scale, form::Label2, texts.Credit, FL_BLACK);
        lbl_Oskel = NewLabel<TLinkLabel>(scale, form::lbl_Oskel, texts.WebAddress, fl_rgb_color(form::LinkRed, 0, 0));
        btn_Export = NewButton(scale, form::btn_Export, "Export");
        btn_Import = NewButton(scale, form::btn_Import, "Import");
        FWindow.end();
        FWindow.size_range(width, height, width, height);
        FWindow.position(Fl::x() + (Fl::w() - width) / 2, Fl::y() + (Fl::h() - height) / 2);
        FWindow.xclass(WindowClass);
        // FLTK keeps a copy of the icon.
        const Fl_PNG_Image icon("kestrin.png", IconBytes, static_cast<int>(IconSize));
        FWindow.icon(&icon);
        FWindow.set_modal();
    }

    void ShowModal(TVisualOption& form) {
        btn_Export->callback([](Fl_Widget*, void* data) { static_cast<TVisualOption*>(data)->btn_ExportClick(); }, &form);
        btn_Import->callback([](Fl_Widget*, void* data) { static_cast<TVisualOption*>(data)->btn_ImportClick(); }, &form);
        lbl_Oskel->Bind(form);
        FWindow.show();
        MarkAsDialog(FWindow);
        // Closing (Escape, the title bar's close button, or Close) hides the window.
        while (FWindow.shown()) Fl::wait();
    }

    std::optional<std::string> ShowArchivePicker(const TFileFilter& filter, const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
        // FLTK shows a filter as its name followed at once by "(pattern)": with a blank after the
        // name, that is the filter's caption.
        chooser.filter((filter.Name + " \t" + filter.Pattern).c_str());
        chooser.title(title.c_str());
        chooser.directory(FPickerFolder.c_str());
        auto file = Choose(chooser);
        if (file) FPickerFolder = std::filesystem::path(*file).parent_path().string();
        return file;
    }

    std::optional<std::string> ShowFolderPicker(const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
        chooser.options(Fl_Native_File_Chooser::NEW_FOLDER);
        chooser.title(title.c_str());
        chooser.directory(FPickerFolder.c_str());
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
    std::unique_ptr<Fl_Image> FPicture;
    Fl_Double_Window FWindow;
    // Where the pickers open: the working folder, then the folder of the archive last picked.
    std::string FPickerFolder;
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
    Fl::scheme("gtk+");
    TFltkOptionWindow window(texts, TScale(DesktopDpi(display)));
    TVisualOption form(window, values, std::move(dispatchOption));
    window.ShowModal(form);
    return true;
}

}  // namespace kestrin::dialog::fltk
