#pragma once

#include <cstdint>

// The option form as designed, in pixels at 96 dots per inch: the same for every window library.
namespace kestrin::dialog::form {

struct TBounds {
    int Left;
    int Top;
    int Width;
    int Height;
};

inline constexpr int ClientWidth = 460;
inline constexpr int ClientHeight = 215;

inline constexpr TBounds btn_Export{8, 183, 75, 25};
inline constexpr TBounds btn_Import{377, 183, 75, 25};
inline constexpr TBounds Label2{201, 186, 65, 14};
inline constexpr TBounds lbl_Oskel{170, 200, 127, 13};

// The link's colour, red 217, green 0, blue 0.
inline constexpr uint8_t LinkRed = 217;

}  // namespace kestrin::dialog::form
