#include "dialog/fltk/labels.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

#include "dialog/visual_option.h"

namespace kestrin::dialog::fltk {

namespace {

struct TTextSize {
    int Width;
    int Height;
};

TTextSize TextSize(const std::string& text, Fl_Font font, Fl_Fontsize size) {
    fl_font(font, size);
    TTextSize measured{0, 0};
    fl_measure(text.c_str(), measured.Width, measured.Height, 0);
    return measured;
}

}  // namespace

TTextLabel::TTextLabel(int x, int y, int w, int h, std::string text)
    : Fl_Widget(x, y, w, h), FText(std::move(text)) {
    box(FL_NO_BOX);
}

void TTextLabel::SetStyle(Fl_Font font, bool underline) {
    if (font == labelfont() && underline == FUnderline) return;
    labelfont(font);
    FUnderline = underline;
    // Transparent: what lies behind the text is drawn again with it.
    if (window() != nullptr) window()->damage(FL_DAMAGE_EXPOSE, x(), y(), w(), h());
}

void TTextLabel::GrowToText() {
    const TTextSize text = TextSize(FText, labelfont(), labelsize());
    const int width = std::max(w(), text.Width);
    resize(x() - (width - w() + 1) / 2, y(), width, std::max(h(), text.Height));
}

void TTextLabel::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    const int baseline = y() + fl_height() - fl_descent();
    fl_draw(FText.c_str(), x(), baseline);
    if (FUnderline) fl_line(x(), baseline + 1, x() + TextSize(FText, labelfont(), labelsize()).Width - 1, baseline + 1);
    fl_pop_clip();
}

int TLinkLabel::handle(int event) {
    switch (event) {
        case FL_ENTER:
            fl_cursor(FL_CURSOR_HAND);
            FForm->lbl_OskelMouseMove();
            return 1;  // taken, so that FLTK sends the moves that follow
        case FL_MOVE:
            FForm->lbl_OskelMouseMove();
            return 1;
        case FL_LEAVE:
            fl_cursor(FL_CURSOR_DEFAULT);
            FForm->lbl_OskelMouseLeave();
            return 1;
        case FL_PUSH:
            return 1;  // taken, so that the release comes here too
        case FL_RELEASE:
            // A click is a press and a release both on the label.
            if (Fl::event_inside(this)) FForm->lbl_OskelClick();
            return 1;
        default:
            return TTextLabel::handle(event);
    }
}

}  // namespace kestrin::dialog::fltk
