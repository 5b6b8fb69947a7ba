#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>

#include <string>

namespace kestrin::dialog {
class TVisualOption;
}

namespace kestrin::dialog::fltk {

// A transparent text label drawing its text as given: FLTK's own labels would read "&" and
// "@" as markup, and have no underline.
class TTextLabel : public Fl_Widget {
public:
    TTextLabel(int x, int y, int w, int h, std::string text);

    const std::string& Text() const { return FText; }
    void SetStyle(Fl_Font font, bool underline);

    // Grows the label to its text in its font: wider about its centre, taller downwards.
    void GrowToText();

protected:
    void draw() override;

private:
    std::string FText;
    bool FUnderline = false;
};

// The web link: hand cursor, and the form's link handlers for moves, leaving and clicks.
class TLinkLabel : public TTextLabel {
public:
    using TTextLabel::TTextLabel;

    void Bind(TVisualOption& form) { FForm = &form; }

protected:
    int handle(int event) override;

private:
    TVisualOption* FForm = nullptr;
};

}  // namespace kestrin::dialog::fltk
