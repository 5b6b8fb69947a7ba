#pragma once

#include <cstddef>

// The pictures built into the executable from the source tree (cmake/embed.cmake).
namespace kestrin::dialog {

// The JPEG picture behind the option window's controls, from dialog/picture.jpg.
extern const unsigned char PictureBytes[];
extern const std::size_t PictureSize;

// Kestrin's mark, a 256 x 256 PNG from dialog/icon/kestrin.png: the Linux window's icon.
// kestrin.exe carries the mark as an icon resource instead.
extern const unsigned char IconBytes[];
extern const std::size_t IconSize;

}  // namespace kestrin::dialog
