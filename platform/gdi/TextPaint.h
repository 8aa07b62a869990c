// Laying out and drawing a line of code page 1252 text in a DC's font; shared by the text
// calls and DrawText.
#pragma once

#include <string>
#include <vector>

#include "DeviceContext.h"
#include "FontCache.h"

namespace win16::gdi {

struct TextLine {
    std::string text;    // code page 1252
    std::vector<int> x;  // pen offset of each character from the line's start
    int width = 0;
};

struct DcFont {
    RealFont* real = nullptr;
    bool underline = false, strikeOut = false, italic = false;
};

DcFont FontOfDC(DeviceContext& dc);

// Plain advances (or the caller's `dx`, one per character).
TextLine LayoutLine(RealFont& font, std::string text, const INT16* dx = nullptr);
// With tab stops relative to `tabOrigin`, for text starting at `start` (both logical x).
TextLine LayoutTabbed(RealFont& font, std::string text, int start, int tabOrigin, int nTabs,
                      const INT16* tabs);

// Draws the glyphs (and underline or strike-out) in the DC's text colour with the cell's
// top-left corner at surface point (x, y), also clipped to `limit` when given.
void PaintLine(DeviceContext& dc, const DcFont& font, int x, int y, const TextLine& line,
               const IRect* limit);
// Fills a rectangle with the DC's background colour, clipped to `limit` when given.
void FillBackground(DeviceContext& dc, IRect r, const IRect* limit);
// A one-pixel line under the characters [from, to) of a line drawn at (x, y).
void UnderlineRange(DeviceContext& dc, const DcFont& font, int x, int y, const TextLine& line,
                    size_t from, size_t to, const IRect* limit);

}  // namespace win16::gdi
