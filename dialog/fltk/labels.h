#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>

#include <string>

namespace kestrin::dialog {
class VisualOption;
}

namespace kestrin::dialog::fltk {

// A transparent text label drawing its text as given: FLTK's own labels would read "&" and
// "@" as markup, and have no underline.
class TextLabel : public Fl_Widget {
public:
    TextLabel(int x, int y, int w, int h, std::string text);

    const std::string& Text() const { return text_; }
    void SetStyle(Fl_Font font, bool underline);

    // Grows the label to its text in its font: wider about its centre, taller downwards.
    void GrowToText();

protected:
    void draw() override;

private:
    std::string text_;
    bool underline_ = false;
};

// A text label of fixed bounds that centres its text in them, cut short with "..." when the text
// is wider: for a name of any length, in a room the layout gives it.
class FittedLabel : public Fl_Widget {
public:
    FittedLabel(int x, int y, int w, int h, std::string text);

    // Grows the label to its text's height in its font; its width stays the room it was given.
    void GrowToText();

protected:
    void draw() override;

private:
    std::string text_;
};

// The web link: hand cursor, and the form's link handlers for moves, leaving and clicks.
class LinkLabel : public TextLabel {
public:
    using TextLabel::TextLabel;

    void Bind(VisualOption& form) { form_ = &form; }

protected:
    int handle(int event) override;

private:
    VisualOption* form_ = nullptr;
};

}  // namespace kestrin::dialog::fltk
