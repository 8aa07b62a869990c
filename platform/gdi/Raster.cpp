/*
 * Paints solid and patterned rectangles, spans and lines into a DC's surface, combining each new
 * colour with the pixels there by a binary raster operation. The fills cut their rectangle down to
 * the clip bounds and then to each clip rectangle, and report the area with Touch once the pixels
 * are written. Operations whose result does not depend on the destination are plain stores; the
 * others read, combine and write back pixel by pixel. Straight solid lines become filled
 * rectangles, while other lines are walked point by point.
 */
#include "Raster.h"

#include <algorithm>
#include <cstdlib>

#include "Palette.h"

namespace win16::gdi {

// Works on all 32 bits, so the operations that complement set bits above the colour or index;
// callers mask the result. Codes outside 1 to 15 give white.
static inline uint32_t Rop2Bits(int op, uint32_t d, uint32_t p)
{
    switch (op) {
    case 1: return 0;                // R2_BLACK
    case 2: return ~(d | p);         // R2_NOTMERGEPEN
    case 3: return d & ~p;           // R2_MASKNOTPEN
    case 4: return ~p;               // R2_NOTCOPYPEN
    case 5: return p & ~d;           // R2_MASKPENNOT
    case 6: return ~d;               // R2_NOT
    case 7: return d ^ p;            // R2_XORPEN
    case 8: return ~(d & p);         // R2_NOTMASKPEN
    case 9: return d & p;            // R2_MASKPEN
    case 10: return ~(d ^ p);        // R2_NOTXORPEN
    case 11: return d;               // kR2Nop
    case 12: return d | ~p;          // R2_MERGENOTPEN
    case 13: return p;               // R2_COPYPEN
    case 14: return p | ~d;          // R2_MERGEPENNOT
    case 15: return d | p;           // R2_MERGEPEN
    default: return ~0u;             // R2_WHITE
    }
}

uint32_t Rop2(int depth, int rop2, uint32_t dst, uint32_t pen)
{
    // Both colours become palette indices before they are combined. R2_NOT on light grey (index 7)
    // gives ~7 & 15 = 8, dark grey; the mask keeps the index within the 16 entries.
    if (depth == 4) {
        uint32_t i = Rop2Bits(rop2, uint32_t(NearestVgaIndex(dst)), uint32_t(NearestVgaIndex(pen)));
        return kVgaPalette[i & 15];
    }
    // The operation works on the RGB bits first, and the result is then matched to the depth, so
    // the pen colour may come in unreduced.
    return ReduceToDepth(depth, Rop2Bits(rop2, dst, pen) & 0xFFFFFF);
}

void FillLongSpan(uint32_t* p, size_t n, uint32_t c)
{
    const uint32_t cccc[4] = {c, c, c, c};
    // Whole rounds of 64 only: for n = 200 three rounds set 192 pixels and FillPixels sets the
    // last 8.
    for (uint32_t* stop = p + (n & ~size_t(63)); p != stop; p += 64) {
        std::memcpy(p, cccc, 16);
        std::memcpy(p + 4, cccc, 16);
        std::memcpy(p + 8, cccc, 16);
        std::memcpy(p + 12, cccc, 16);
        std::memcpy(p + 16, cccc, 16);
        std::memcpy(p + 20, cccc, 16);
        std::memcpy(p + 24, cccc, 16);
        std::memcpy(p + 28, cccc, 16);
        std::memcpy(p + 32, cccc, 16);
        std::memcpy(p + 36, cccc, 16);
        std::memcpy(p + 40, cccc, 16);
        std::memcpy(p + 44, cccc, 16);
        std::memcpy(p + 48, cccc, 16);
        std::memcpy(p + 52, cccc, 16);
        std::memcpy(p + 56, cccc, 16);
        std::memcpy(p + 60, cccc, 16);
    }
    FillPixels(p, int(n & 63), c);
}

bool g_shortcuts = true;

void UseShortcutsForTest(bool on) { g_shortcuts = on; }

void FillSolid(DeviceContext& dc, IRect r, uint32_t rgb, int rop2)
{
    // QuickFill returns true also when nothing of r is inside the clip, so true means finished,
    // not painted.
    if (rop2 == kR2Nop || QuickFill(dc, r, rgb, rop2))
        return;
    const IRect& bounds = dc.ClipBounds();
    r = r.intersect(bounds);
    if (r.empty())
        return;
    Surface& s = *dc.surface;
    int depth = dc.Depth();
    // These three ignore what the surface holds, so one colour, reduced once, serves every pixel.
    bool copy = rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE;
    uint32_t c = rop2 == R2_BLACK ? 0 : rop2 == R2_WHITE ? ReduceToDepth(depth, 0xFFFFFF)
                                                           : ReduceToDepth(depth, rgb);
    const size_t stride = size_t(s.width);
    for (const IRect& clip : dc.Clip()) {
        IRect i = r.intersect(clip);
        if (i.empty())
            continue;
        int n = i.right - i.left;
        uint32_t* p = s.row(i.top) + i.left;
        uint32_t* end = p + size_t(i.bottom - i.top) * stride;
        if (copy) {
            FillCopy(p, n, i.bottom - i.top, stride, c);
        } else if (depth == 24) {
            // Gives what Rop2 gives at 24 bits, without testing the depth again for each pixel.
            for (; p != end; p += stride)
                for (int x = 0; x < n; x++)
                    p[x] = Rop2Bits(rop2, p[x], rgb) & 0xFFFFFF;
        } else {
            for (; p != end; p += stride)
                for (int x = 0; x < n; x++)
                    p[x] = Rop2(depth, rop2, p[x], rgb);
        }
    }
    dc.Touch(r);
}

static inline uint32_t PatternPixel(const DeviceContext& dc, const BrushObject* b, int sx, int sy)
{
    // The 8x8 pattern is anchored to the DC's origin, not to the filled rectangle, so neighbouring
    // fills join without a seam. The mask also wraps to the left of the origin: an offset of -1
    // gives column 7.
    int px = (sx - dc.originX) & 7, py = (sy - dc.originY) & 7;
    uint32_t c = b->pattern[size_t(py * 8 + px)];
    // A mono pattern holds flags rather than colours and takes the DC's current colours at drawing
    // time: nonzero is background, zero is text.
    if (b->patternMono)
        return c ? ColorRefToRgb(dc.state.bkColor) : ColorRefToRgb(dc.state.textColor);
    return c;
}

void FillBrush(DeviceContext& dc, IRect r, const BrushObject* brush, int rop2)
{
    if (!brush || brush->log.lbStyle == BS_NULL)
        return;
    // A brush without pattern pixels is a solid one. Only patterned brushes go through the pixel
    // loop below, which reads 64 entries laid out row by row.
    if (brush->pattern.empty()) {
        FillSolid(dc, r, ColorRefToRgb(brush->log.lbColor), rop2);
        return;
    }
    r = r.intersect(dc.ClipBounds());
    if (r.empty())
        return;
    int depth = dc.Depth();
    for (const IRect& clip : dc.Clip()) {
        IRect i = r.intersect(clip);
        for (int y = i.top; y < i.bottom; y++) {
            uint32_t* p = dc.surface->row(y);
            for (int x = i.left; x < i.right; x++)
                p[x] = Rop2(depth, rop2, p[x], PatternPixel(dc, brush, x, y));
        }
    }
    dc.Touch(r);
}

void FillSpan(DeviceContext& dc, int y, int x0, int x1, uint32_t rgb, int rop2)
{
    FillSolid(dc, IRect{x0, y, x1, y + 1}, rgb, rop2);
}

void BrushSpan(DeviceContext& dc, int y, int x0, int x1, const BrushObject* brush, int rop2)
{
    FillBrush(dc, IRect{x0, y, x1, y + 1}, brush, rop2);
}

void InvertChecker(DeviceContext& dc, IRect r)
{
    r = r.intersect(dc.ClipBounds());
    if (r.empty())
        return;
    int depth = dc.Depth();
    for (const IRect& clip : dc.Clip()) {
        IRect i = r.intersect(clip);
        for (int y = i.top; y < i.bottom; y++) {
            uint32_t* p = dc.surface->row(y);
            int x = i.left;
            // Starts each row on an even sum, whatever the clip's left edge. With the origin at 0,
            // row 3 and left edge 10 the sum is 13, so the row starts at 11. Neighbouring clip
            // rectangles thus continue the same checker.
            if (((x - dc.originX) + (y - dc.originY)) & 1)
                x++;
            for (; x < i.right; x += 2)
                p[x] = Rop2(depth, R2_NOT, p[x], 0);
        }
    }
    dc.Touch(r);
}

// On/off runs of the styled pens, in pixels.
static const int* StylePattern(int style, int* length)
{
    static const int dash[] = {6, 2};
    static const int dot[] = {1, 1};
    static const int dashDot[] = {6, 2, 1, 2};
    static const int dashDotDot[] = {6, 2, 1, 2, 1, 2};
    // Solid and inside-frame pens land in the default case, and the null return is how DrawLine
    // knows that there are no gaps.
    switch (style) {
    case PS_DASH: *length = 2; return dash;
    case PS_DOT: *length = 2; return dot;
    case 3: *length = 4; return dashDot;
    case 4: *length = 6; return dashDotDot;
    default: *length = 0; return nullptr;
    }
}

// Even entries of the pattern are ink and odd ones gaps. For dash-dot (6, 2, 1, 2; period 11)
// index 19 becomes 8; taking off 6 and 2 leaves 0, which falls in the third run, so it is ink. The
// length must not be 0, as the period divides.
static bool StyleOn(const int* pattern, int length, int index)
{
    int period = 0;
    for (int i = 0; i < length; i++)
        period += pattern[i];
    int pos = index % period;
    for (int i = 0; i < length; i++) {
        if (pos < pattern[i])
            return (i & 1) == 0;
        pos -= pattern[i];
    }
    return true;
}

// Calls plot(x, y, index) for each point from (x0, y0) up to, not including, (x1, y1).
template <class Plot>
static void Bresenham(int x0, int y0, int x1, int y1, Plot plot)
{
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int n = std::max(dx, dy);
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < n; i++) {
            plot(x, y, i);
            // An exact tie steps only when moving right, so a line and its reverse share their
            // inner pixels: (0,0) to (2,1) and (2,1) to (0,0) both pass through (1,1). The steep
            // case below does the same for moving down.
            if (err > 0 || (err == 0 && sx > 0)) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < n; i++) {
            plot(x, y, i);
            if (err > 0 || (err == 0 && sy > 0)) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

void DrawLine(DeviceContext& dc, int x0, int y0, int x1, int y1, const PenObject* pen, int rop2,
              int* styleStart)
{
    uint32_t color = 0;
    if (!PenColor(pen, &color) || (x0 == x1 && y0 == y1))
        return;
    int width = std::max<int>(pen->log.lopnWidth.x, 1);
    if (IsStraightSolid(x0, y0, x1, y1, pen)) {
        // A straight solid line is a span, and its length moves no dotted pattern on.
        if (styleStart)
            *styleStart += std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        FillSolid(dc, StraightLine(x0, y0, x1, y1), color, rop2);
        return;
    }
    int length = 0;
    const int* pattern = StylePattern(pen->log.lopnStyle, &length);
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    int first = styleStart ? *styleStart : 0;
    // Moved on before any return for clipping, so that the next segment finds the right place in
    // the pattern even if this one is out of sight.
    if (styleStart)
        *styleStart += steps;

    if (!pattern && width == 1 && (x0 == x1 || y0 == y1)) {
        // Straight solid lines are spans.
        FillSolid(dc, StraightLine(x0, y0, x1, y1), color, rop2);
        return;
    }

    int depth = dc.Depth();
    bool opaqueGaps = dc.state.bkMode == OPAQUE;
    uint32_t bk = ColorRefToRgb(dc.state.bkColor);
    // The pen's square reaches `half` pixels left and up and the rest right and down: width 4
    // covers x-1 to x+2, and the box is widened to match.
    int half = (width - 1) / 2;
    IRect box{std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + width - half,
              std::max(y0, y1) + width - half};
    box = box.intersect(dc.ClipBounds());
    if (box.empty())
        return;
    Surface& s = *dc.surface;
    for (const IRect& clip : dc.Clip()) {
        IRect c = clip.intersect(box);
        if (c.empty())
            continue;
        // The whole line is walked again for each clip rectangle, so the index i, and with it the
        // dash pattern, runs on unbroken across clip edges.
        Bresenham(x0, y0, x1, y1, [&](int x, int y, int i) {
            uint32_t ink = color;
            if (pattern && !StyleOn(pattern, length, first + i)) {
                // Gaps stay untouched in transparent mode; in opaque mode they are drawn in the
                // background colour with the same raster operation.
                if (!opaqueGaps)
                    return;
                ink = bk;
            }
            if (width == 1) {
                if (c.contains(x, y)) {
                    uint32_t& p = s.row(y)[x];
                    p = Rop2(depth, rop2, p, ink);
                }
                return;
            }
            IRect dot = IRect{x - half, y - half, x - half + width, y - half + width}.intersect(c);
            for (int yy = dot.top; yy < dot.bottom; yy++)
                for (int xx = dot.left; xx < dot.right; xx++) {
                    uint32_t& p = s.row(yy)[xx];
                    p = Rop2(depth, rop2, p, ink);
                }
        });
    }
    dc.Touch(box);
}

}  // namespace win16::gdi
