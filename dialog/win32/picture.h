#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <type_traits>

namespace kestrin::dialog::win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};

// Owns a GDI object (a bitmap, a font).
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

// Decodes an image file held in memory, with the OS's imaging component, into a bitmap
// GDI can draw; nothing when it cannot. Needs COM on the thread.
GdiObject<HBITMAP> DecodePicture(const unsigned char* bytes, std::size_t size);

}  // namespace kestrin::dialog::win32
