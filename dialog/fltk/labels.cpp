#include "dialog/fltk/labels.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

#include "dialog/visual_option.h"

namespace kestrin::dialog::fltk {

namespace {

struct Extent {
    int width;
    int height;
};

Extent MeasureText(const std::string& text, Fl_Font font, Fl_Fontsize size) {
    fl_font(font, size);
    Extent measured{0, 0};
    fl_measure(text.c_str(), measured.width, measured.height, 0);
    return measured;
}

// The start of the UTF-8 character that ends at `end`: continuation bytes are 10xxxxxx.
std::size_t CharacterStart(const std::string& text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return start;
}

// The text, or as much of its start as fits `width` in the current font with "..." behind it.
std::string FittedText(const std::string& text, int width) {
    if (fl_width(text.c_str()) <= width) return text;
    constexpr const char* Ellipsis = "...";
    std::string start = text;
    while (!start.empty() && fl_width((start + Ellipsis).c_str()) > width)
        start.erase(CharacterStart(start, start.size()));
    return start + Ellipsis;
}

}  // namespace

TextLabel::TextLabel(int x, int y, int w, int h, std::string text) : Fl_Widget(x, y, w, h), text_(std::move(text)) {
    box(FL_NO_BOX);
}

void TextLabel::SetStyle(Fl_Font font, bool underline) {
    if (font == labelfont() && underline == underline_) return;
    labelfont(font);
    underline_ = underline;
    // Transparent: what lies behind the text is drawn again with it.
    if (window() != nullptr) window()->damage(FL_DAMAGE_EXPOSE, x(), y(), w(), h());
}

void TextLabel::GrowToText() {
    const Extent text = MeasureText(text_, labelfont(), labelsize());
    const int width = std::max(w(), text.width);
    resize(x() - (width - w() + 1) / 2, y(), width, std::max(h(), text.height));
}

void TextLabel::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    const int baseline = y() + fl_height() - fl_descent();
    fl_draw(text_.c_str(), x(), baseline);
    if (underline_) {
        const int end = x() + MeasureText(text_, labelfont(), labelsize()).width - 1;
        fl_line(x(), baseline + 1, end, baseline + 1);
    }
    fl_pop_clip();
}

FittedLabel::FittedLabel(int x, int y, int w, int h, std::string text) : Fl_Widget(x, y, w, h), text_(std::move(text)) {
    box(FL_NO_BOX);
}

void FittedLabel::GrowToText() {
    fl_font(labelfont(), labelsize());
    size(w(), std::max(h(), fl_height()));
}

void FittedLabel::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    const std::string shown = FittedText(text_, w());
    const int left = x() + (w() - static_cast<int>(fl_width(shown.c_str()))) / 2;
    fl_draw(shown.c_str(), left, y() + fl_height() - fl_descent());
    fl_pop_clip();
}

int LinkLabel::handle(int event) {
    switch (event) {
        case FL_ENTER:
            fl_cursor(FL_CURSOR_HAND);
            form_->OnLinkHover();
            return 1;  // taken, so that FLTK sends the moves that follow
        case FL_MOVE: form_->OnLinkHover(); return 1;
        case FL_LEAVE:
            fl_cursor(FL_CURSOR_DEFAULT);
            form_->OnLinkLeave();
            return 1;
        case FL_PUSH: return 1;  // taken, so that the release comes here too
        case FL_RELEASE:
            // A click is a press and a release both on the link.
            if (Fl::event_inside(this)) form_->OnLinkClick();
            return 1;
        default: return TextLabel::handle(event);
    }
}

}  // namespace kestrin::dialog::fltk
