#pragma once

namespace kestrin::dialog::fltk {

// The JPEG picture behind the option window's controls, built into the executable from
// dialog/picture.jpg.
extern const unsigned char Picture[];

}  // namespace kestrin::dialog::fltk
