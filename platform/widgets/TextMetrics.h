// How wide a line of text is drawn, measured before drawing it, for layouts that place
// labels side by side.
#pragma once

#include <string_view>

namespace platform {

// The width in canvas pixels of one line of UTF-8 `text` in the game's font at `fontPixels`
// (regular or bold), without its outline. Called by layouts at any time; needs no device.
float TextWidthPixels(std::string_view text, float fontPixels, bool bold);

}  // namespace platform
