#include "dialog/fltk/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dialog/fltk/labels.h"
#include "dialog/form_layout.h"
#include "dialog/pictures.h"
#include "dialog/visual_option.h"

namespace kestrin::dialog::fltk {

namespace {

using form::ClientHeight;
using form::ClientWidth;
using form::DesignDpi;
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
class Scale {
public:
    explicit Scale(int dpi) : dpi_(dpi) {}

    int operator()(int designed) const { return (designed * dpi_ + DesignDpi / 2) / DesignDpi; }
    form::Bounds operator()(const form::Bounds& b) const {
        return {(*this)(b.left), (*this)(b.top), (*this)(b.left + b.width) - (*this)(b.left),
                (*this)(b.top + b.height) - (*this)(b.top)};
    }
    Fl_Fontsize FontSize() const { return (FontPoints * dpi_ + 36) / 72; }

private:
    int dpi_;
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
class PushButton : public Fl_Button {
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

template <typename Label>
Label* NewLabel(const Scale& scale, const form::Bounds& designed, std::string_view text, Fl_Color color) {
    const form::Bounds bounds = scale(designed);
    auto* label = new Label(bounds.left, bounds.top, bounds.width, bounds.height, LabelCaption(text));
    label->labelfont(FL_HELVETICA_BOLD);
    label->labelsize(scale.FontSize());
    label->labelcolor(color);
    // The sizes were laid out for a smaller font than the desktop's: a bigger text grows its
    // label rather than being cut.
    label->GrowToText();
    return label;
}

Fl_Button* NewButton(const Scale& scale, const form::Bounds& designed, const char* caption) {
    const form::Bounds bounds = scale(designed);
    auto* button = new PushButton(bounds.left, bounds.top, bounds.width, bounds.height, caption);
    button->labelsize(scale.FontSize());
    return button;
}

// The picture behind the controls at the window's size: scaled bilinearly, since FLTK's
// default scaling repeats pixels.
std::unique_ptr<Fl_Image> Picture(int width, int height) {
    // The built-in picture, the only data this decoder of unchecked length is given.
    Fl_JPEG_Image picture("picture.jpg", PictureBytes);
    Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    return std::unique_ptr<Fl_Image>(picture.copy(width, height));
}

// Where the pickers open first: the folder of an archive chosen beforehand, as after one was
// picked, or else the working folder.
std::string PickerFolder(const std::optional<ChosenArchive>& archive) {
    if (!archive) return std::filesystem::current_path().string();
    return std::filesystem::absolute(archive->path).parent_path().string();
}

// The option window in FLTK. The window owns its widgets (FLTK deletes a group's children with
// it); the members below it only observe them.
class FltkOptionWindow final : public OptionWindow {
public:
    FltkOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive, const Scale& scale)
        : picture_(Picture(scale(ClientWidth), scale(ClientHeight))),
          window_(picture_->w(), picture_->h()),
          pickerFolder_(PickerFolder(archive)) {
        const int width = window_.w();
        const int height = window_.h();
        window_.copy_label(std::string(texts.caption).c_str());
        // Drawn in this order: the picture, the labels over it, the buttons above both. The
        // buttons' order is also the tab order.
        auto* background = new Fl_Box(0, 0, width, height);
        background->image(picture_.get());
        if (archive)
            NewLabel<FittedLabel>(scale, form::ArchiveLabel, archive->name, FL_BLACK);
        else
            NewLabel<TextLabel>(scale, form::CreditLabel, texts.credit, FL_BLACK);
        webLink_ = NewLabel<LinkLabel>(scale, form::WebLink, texts.webAddress, fl_rgb_color(form::LinkRed, 0, 0));
        exportButton_ = NewButton(scale, form::ExportButton, form::ExportCaption);
        importButton_ = NewButton(scale, form::ImportButton, form::ImportCaption);
        window_.end();
        window_.size_range(width, height, width, height);
        window_.position(Fl::x() + (Fl::w() - width) / 2, Fl::y() + (Fl::h() - height) / 2);
        window_.xclass(WindowClass);
        // FLTK keeps a copy of the icon.
        const Fl_PNG_Image icon("kestrin.png", IconBytes, static_cast<int>(IconSize));
        window_.icon(&icon);
        window_.set_modal();
    }

    void ShowModal(VisualOption& form) {
        exportButton_->callback([](Fl_Widget*, void* data) { static_cast<VisualOption*>(data)->OnExport(); }, &form);
        importButton_->callback([](Fl_Widget*, void* data) { static_cast<VisualOption*>(data)->OnImport(); }, &form);
        webLink_->Bind(form);
        window_.show();
        MarkAsDialog(window_);
        // Closing (Escape, the title bar's close button, or Close) hides the window.
        while (window_.shown()) Fl::wait();
    }

    std::optional<std::string> ShowArchivePicker(const FileFilter& filter, const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
        // FLTK shows a filter as its name followed at once by "(pattern)": with a blank after the
        // name, that is the filter's caption.
        chooser.filter((filter.name + " \t" + filter.pattern).c_str());
        chooser.title(title.c_str());
        chooser.directory(pickerFolder_.c_str());
        auto file = Choose(chooser);
        if (file) pickerFolder_ = std::filesystem::path(*file).parent_path().string();
        return file;
    }

    std::optional<std::string> ShowFolderPicker(const std::string& title) override {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
        chooser.options(Fl_Native_File_Chooser::NEW_FOLDER);
        chooser.title(title.c_str());
        chooser.directory(pickerFolder_.c_str());
        return Choose(chooser);
    }

    // Hiding is what ends the modal loop in ShowModal.
    void Close() override { window_.hide(); }

    std::string LinkCaption() const override { return webLink_->Text(); }

    void SetLinkStyle(LinkStyle style) override {
        const bool hovered = style == LinkStyle::BoldItalicUnderline;
        webLink_->SetStyle(hovered ? FL_HELVETICA_BOLD_ITALIC : FL_HELVETICA_BOLD, hovered);
    }

    void OpenAddress(const std::string& address) override { fl_open_uri(address.c_str()); }

private:
    // Declared before the window, which draws it, so that it outlives the window.
    std::unique_ptr<Fl_Image> picture_;
    Fl_Double_Window window_;
    // Where the pickers open: the folder of the archive last picked or chosen, else the working
    // folder.
    std::string pickerFolder_;
    LinkLabel* webLink_ = nullptr;
    Fl_Button* exportButton_ = nullptr;
    Fl_Button* importButton_ = nullptr;
};

// Opens the display that FLTK then works on, in the look of the program's windows. Without a
// display FLTK would end the process itself, with its own message; the program answers with its
// own line instead.
Display* OpenDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw NoDisplay();
    fl_open_display(display);
    Fl::scheme("gtk+");
    return display;
}

// A message label draws "@" as the start of a symbol; "@@" is the character itself.
std::string WithoutSymbols(std::string_view text) {
    std::string shown;
    for (const char c : text) shown.append(c == '@' ? "@@" : std::string(1, c));
    return shown;
}

}  // namespace

std::optional<Choice> RunOptionWindow(const OptionTexts& texts, const std::optional<ChosenArchive>& archive) {
    Display* display = OpenDisplay();
    FltkOptionWindow window(texts, archive, Scale(DesktopDpi(display)));
    VisualOption form(window, archive ? std::optional(archive->path) : std::nullopt);
    window.ShowModal(form);
    return form.Chosen();
}

void RunOutcomeDialog(const OutcomeTexts& outcome) {
    const Scale scale(DesktopDpi(OpenDisplay()));
    // The desktop knows the dialog by the option window's class and icon; FLTK copies the icon.
    Fl_Window::default_xclass(WindowClass);
    const Fl_PNG_Image icon("kestrin.png", IconBytes, static_cast<int>(IconSize));
    Fl_Window::default_icon(&icon);
    fl_message_title(std::string(outcome.caption).c_str());
    fl_message_font(FL_HELVETICA, scale.FontSize());
    // "%s" alone: FLTK takes the text as it is, of any length.
    const std::string message = WithoutSymbols(outcome.message);
    if (outcome.failed)
        fl_alert("%s", message.c_str());
    else
        fl_message("%s", message.c_str());
}

}  // namespace kestrin::dialog::fltk
