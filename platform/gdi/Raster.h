// The pixel work under every drawing call: span fills, lines, raster operations at the
// DC's depth. Coordinates are surface coordinates; every routine clips to the DC's clip by
// walking its rectangles once per primitive.
#pragma once

#include <cstdint>
#include <cstring>

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "Palette.h"

namespace win16::gdi {

constexpr int kR2Nop = 11;  // R2_NOP, which windows.h does not name

// n pixels of one colour, with 16-byte stores: span fills are most of what GDI does. The last
// store of a span not a multiple of four ends at its end, setting again a few pixels that the
// one before set.
inline void FillPixels(uint32_t* p, int n, uint32_t c)
{
    if (n < 4) {
        for (int i = 0; i < n; i++)
            p[i] = c;
        return;
    }
    const uint32_t cccc[4] = {c, c, c, c};
    uint32_t* const last = p + n - 4;  // where the last store goes
    for (uint32_t* stop = p + (n & ~15); p != stop; p += 16) {
        std::memcpy(p, cccc, 16);
        std::memcpy(p + 4, cccc, 16);
        std::memcpy(p + 8, cccc, 16);
        std::memcpy(p + 12, cccc, 16);
    }
    if (n & 8) {
        std::memcpy(p, cccc, 16);
        std::memcpy(p + 4, cccc, 16);
        p += 8;
    }
    if (n & 4)
        std::memcpy(p, cccc, 16);
    if (n & 3)
        std::memcpy(last, cccc, 16);
}

// The same for a whole surface's pixels, in rounds of 64 (out of line, so that the spans of
// shapes keep their short code).
void FillLongSpan(uint32_t* p, size_t n, uint32_t c);

// A rectangle of w x h pixels from p, rows `stride` pixels apart, set to one colour.
inline void FillCopy(uint32_t* p, int w, int h, size_t stride, uint32_t c)
{
    if (w == 1) {
        // Vertical lines and frame sides: one pixel a row, four rows a round.
        for (; h >= 4; h -= 4, p += 4 * stride) {
            p[0] = c;
            p[stride] = c;
            p[2 * stride] = c;
            p[3 * stride] = c;
        }
        for (; h > 0; h--, p += stride)
            *p = c;
        return;
    }
    for (uint32_t* end = p + size_t(h) * stride; p != end; p += stride)
        FillPixels(p, w, c);
}

// Whether the drawing calls take their shortcuts for the common cases (solid one-pixel pens,
// R2_COPYPEN, one clip rectangle, a stretch that takes one source pixel for each); off, they
// take the general way, for tests that compare.
void UseShortcutsForTest(bool on);
extern bool g_shortcuts;

// FillSolid's common case, inline where it is most of the work: R2_COPYPEN on a DC clipped to
// one rectangle. False, having done nothing, for any other.
inline bool QuickFill(DeviceContext& dc, IRect r, uint32_t rgb, int rop2)
{
    if (rop2 != R2_COPYPEN || !g_shortcuts)
        return false;
    const std::vector<IRect>& clips = dc.Clip();
    if (clips.size() != 1)
        return false;
    r = r.intersect(clips[0]);
    if (r.empty())
        return true;
    Surface& s = *dc.surface;
    FillCopy(s.row(r.top) + r.left, r.right - r.left, r.bottom - r.top, size_t(s.width),
             ReduceToDepth(dc.Depth(), rgb));
    dc.TouchInside(r);
    return true;
}

// dst combined with pen by a binary raster operation (R2_*), at the given depth: at 4 bits
// the operation works on VGA palette indices, as the hardware does.
uint32_t Rop2(int depth, int rop2, uint32_t dst, uint32_t pen);

// Fills r with one colour (0x00RRGGBB, reduced to the DC's depth here).
void FillSolid(DeviceContext& dc, IRect r, uint32_t rgb, int rop2);
// Fills r with a brush (solid, pattern; a null brush draws nothing).
void FillBrush(DeviceContext& dc, IRect r, const BrushObject* brush, int rop2);
// Inverts every pixel of r for which (device x + device y) is even: the focus rectangle's dots.
void InvertChecker(DeviceContext& dc, IRect r);

// A line from (x0, y0) up to but not including (x1, y1), with the pen's colour, style and
// width. `styleStart` carries a dotted pattern on from one segment to the next.
void DrawLine(DeviceContext& dc, int x0, int y0, int x1, int y1, const PenObject* pen, int rop2,
              int* styleStart = nullptr);

// The pixels of a horizontal or vertical line from (x0, y0) up to (x1, y1).
inline IRect StraightLine(int x0, int y0, int x1, int y1)
{
    return y0 == y1 ? (x1 > x0 ? IRect{x0, y0, x1, y0 + 1} : IRect{x1 + 1, y0, x0 + 1, y0 + 1})
                    : (y1 > y0 ? IRect{x0, y0, x0 + 1, y1} : IRect{x0, y1 + 1, x0 + 1, y0 + 1});
}

// Whether a line is drawn as its span: horizontal or vertical, and not a point, with a solid
// pen one pixel wide (the shortcut, where tests have not turned it off).
inline bool IsStraightSolid(int x0, int y0, int x1, int y1, const PenObject* pen)
{
    return (x0 == x1) != (y0 == y1) && pen && pen->log.lopnWidth.x <= 1 && g_shortcuts &&
           (pen->log.lopnStyle == PS_SOLID || pen->log.lopnStyle == PS_INSIDEFRAME);
}

// Horizontal spans [x0, x1) on row y, for shapes built row by row.
void FillSpan(DeviceContext& dc, int y, int x0, int x1, uint32_t rgb, int rop2);
void BrushSpan(DeviceContext& dc, int y, int x0, int x1, const BrushObject* brush, int rop2);

// The pen's colour as 0x00RRGGBB, or false for a null pen (or none).
inline bool PenColor(const PenObject* pen, uint32_t* rgb)
{
    if (!pen || pen->log.lopnStyle == PS_NULL)
        return false;
    *rgb = ColorRefToRgb(pen->log.lopnColor);
    return true;
}

}  // namespace win16::gdi
