// Colours at the display depths of the platform: the 16-colour VGA palette, the fixed
// 256-colour palette, and the reduction of 0x00RRGGBB colours to either (or to black and
// white for monochrome bitmaps).
#pragma once

#include <cstdint>

#include "../api/windows.h"

namespace win16::gdi {

// The VGA palette in the hardware's index order (intensity, red, green, blue bits), so that
// bitwise raster operations on indices give what a VGA display gives: inverting light grey
// yields dark grey.
extern const uint32_t kVgaPalette[16];
// The same 16 colours in the order of a standard 16-colour DIB colour table.
extern const uint32_t kDibVgaPalette[16];
const uint32_t* Palette256();

// 0x00BBGGRR <-> 0x00RRGGBB.
inline uint32_t ColorRefToRgb(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RgbToColorRef(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Index of the nearest VGA colour (hardware order) and of the nearest 256-palette colour.
int NearestVgaIndex(uint32_t rgb);
int NearestIndex256(uint32_t rgb);

// The colour as a surface of `depth` bits keeps it: 1 (black or white), 4, 8, or 24 (as is).
// Inline, as most surfaces are of 24 bits and most drawing calls reduce a colour or more.
uint32_t ReduceToPalette(int depth, uint32_t rgb);  // depth 1, 4 or 8
inline uint32_t ReduceToDepth(int depth, uint32_t rgb)
{
    return depth == 1 || depth == 4 || depth == 8 ? ReduceToPalette(depth, rgb) : rgb & 0xFFFFFF;
}

}  // namespace win16::gdi
