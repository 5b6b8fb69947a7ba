#pragma once

#include <cstdint>

// The option form as designed, in pixels at 96 dots per inch: the same for every window library.
namespace kestrin::dialog::form {

struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

// The dots per inch the sizes below were laid out at; each window library scales them to the
// screen's.
inline constexpr int DesignDpi = 96;

inline constexpr int ClientWidth = 460;
inline constexpr int ClientHeight = 215;

inline constexpr Bounds ExportButton{8, 183, 75, 25};
inline constexpr Bounds ImportButton{377, 183, 75, 25};
inline constexpr Bounds CreditLabel{201, 186, 65, 14};
inline constexpr Bounds WebLink{170, 200, 127, 13};
// In place of the credit line, the name of an archive chosen before the window showed: centred
// where the credit is, as wide as the room between the buttons allows, cut short with "..."
// when the name needs more.
inline constexpr Bounds ArchiveLabel{94, 186, 279, 14};

inline constexpr const char* ExportCaption = "Export";
inline constexpr const char* ImportCaption = "Import";

// The link's colour, red 217, green 0, blue 0.
inline constexpr uint8_t LinkRed = 217;

}  // namespace kestrin::dialog::form
