// Lines, rectangles, ellipses, polygons and pixels. Outlines cover l..r-1 and t..b-1; a line
// includes its start point and not its end point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Palette.h"
#include "Raster.h"

using namespace win16;
using namespace win16::gdi;

namespace {

// std::lround's rounding (halves away from zero) without its call into libm, a library the
// programs would otherwise map for this alone. Exact: the fraction of a double below 2^52 is.
int RoundHalfAway(double v)
{
    long whole = static_cast<long>(v);  // towards zero
    // Carries the sign of v: -2.5 gives whole -2 and fraction -0.5, which rounds to -3.
    double fraction = v - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    return static_cast<int>(whole);
}

struct Normalized {
    int l, t, r, b;  // surface coordinates, l <= r, t <= b
};

// Sorts the corners before mapping them, so a rectangle given from bottom right to top left comes
// out the same. Callers for which such a rectangle counts as empty have to test the original
// coordinates themselves.
Normalized SurfaceRect(DeviceContext& dc, int l, int t, int r, int b)
{
    return {dc.SX(std::min(l, r)), dc.SY(std::min(t, b)), dc.SX(std::max(l, r)),
            dc.SY(std::max(t, b))};
}

// The pen must not be null; Rectangle asks only after PenColor has accepted it.
bool IsStyled(const PenObject* pen)
{
    UINT s = pen->log.lopnStyle;
    return s != PS_SOLID && s != PS_INSIDEFRAME && s != PS_NULL;
}

// FillRect takes a system colour index + 1 where a brush is expected, as window class
// backgrounds do.
uint32_t BrushOrSysColor(HBRUSH h, const BrushObject** brush)
{
    *brush = BrushOf(h);
    // The value 0 is no colour, so index 0 arrives as 1. The returned 0 can mean black or no
    // colour at all, which is why Fill tests the range again instead of the result.
    if (!*brush && h >= 1 && h <= COLOR_ENDCOLORS + 1)
        return ColorRefToRgb(GetSysColor(INT16(h - 1)));
    return 0;
}

void Fill(DeviceContext& dc, IRect r, HBRUSH h, int rop2)
{
    const BrushObject* brush;
    uint32_t sys = BrushOrSysColor(h, &brush);
    if (brush)
        FillBrush(dc, r, brush, rop2);
    else if (h >= 1 && h <= COLOR_ENDCOLORS + 1)
        FillSolid(dc, r, sys, rop2);
}

// The four sides of a one-pixel frame, without overlap, so that XOR operations touch each
// pixel once (fewer for a frame one or two pixels high or wide).
struct Sides {
    IRect side[4];
    int count = 0;
    const IRect* begin() const { return side; }
    const IRect* end() const { return side + count; }
};

// The top and bottom rows take the corners and the sides run between them. For l = 0, t = 0, r =
// 10, b = 5 that is 10 + 10 + 3 + 3 = 26 pixels, each covered once. An empty rectangle gives no
// sides.
Sides FrameSides(const Normalized& n)
{
    Sides s;
    if (n.r <= n.l || n.b <= n.t)
        return s;
    s.side[s.count++] = {n.l, n.t, n.r, n.t + 1};
    // A frame one row high has its top as its bottom; adding it again would undo an inversion.
    if (n.b - 1 > n.t)
        s.side[s.count++] = {n.l, n.b - 1, n.r, n.b};
    if (n.b - n.t > 2) {
        s.side[s.count++] = {n.l, n.t + 1, n.l + 1, n.b - 1};
        // In a frame one column wide the left side is also the right one.
        if (n.r - 1 > n.l)
            s.side[s.count++] = {n.r - 1, n.t + 1, n.r, n.b - 1};
    }
    return s;
}

// A one-pixel outline around a filled inside, in R2_COPYPEN, on a DC whose clip is one
// rectangle that holds all of it (a button's face): each row at once. False, drawing nothing,
// for any other clip.
bool FrameAndFill(DeviceContext& dc, const Normalized& n, uint32_t ink, uint32_t fill)
{
    const std::vector<IRect>& clip = dc.Clip();
    // Below three pixels either way there is no inside, and the row loop relies on w - 2 being at
    // least 1 and on the last row lying below the first.
    if (clip.size() != 1 || !g_shortcuts || n.r - n.l < 3 || n.b - n.t < 3)
        return false;
    const IRect& c = clip[0];
    // The rows are written without further clipping, so the whole rectangle has to lie within the
    // clip.
    if (n.l < c.left || n.t < c.top || n.r > c.right || n.b > c.bottom)
        return false;
    int depth = dc.Depth();
    ink = ReduceToDepth(depth, ink);
    fill = ReduceToDepth(depth, fill);
    Surface& s = *dc.surface;
    const size_t stride = size_t(s.width);
    const int w = n.r - n.l;
    uint32_t* p = s.row(n.t) + n.l;
    FillPixels(p, w, ink);
    uint32_t* last = p + size_t(n.b - n.t - 1) * stride;
    for (p += stride; p != last; p += stride) {
        p[0] = ink;
        FillPixels(p + 1, w - 2, fill);
        p[w - 1] = ink;
    }
    FillPixels(last, w, ink);
    dc.TouchInside(IRect{n.l, n.t, n.r, n.b});
    return true;
}

}  // namespace

// Returns the old position with x in the low word and y in the high word. A bad DC gives 0, the
// same value as an old position of (0, 0). No surface is needed, as nothing is drawn.
DWORD MoveTo(HDC hdc, INT16 x, INT16 y)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    POINT previous = dc->state.pos;
    dc->state.pos = {x, y};
    return DWORD(MAKELONG(previous.x, previous.y));
}

BOOL LineTo(HDC hdc, INT16 x, INT16 y)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    POINT from = dc->state.pos;
    int x0 = dc->SX(from.x), y0 = dc->SY(from.y), x1 = dc->SX(x), y1 = dc->SY(y);
    const PenObject* pen = PenOf(dc->state.pen);
    // True only for a pen that exists and is not null-styled, so its colour can be read directly
    // here. DrawLine handles the remaining pens, a missing one included.
    if (IsStraightSolid(x0, y0, x1, y1, pen)) {
        IRect span = StraightLine(x0, y0, x1, y1);
        uint32_t ink = ColorRefToRgb(pen->log.lopnColor);
        if (!QuickFill(*dc, span, ink, dc->state.rop2))
            FillSolid(*dc, span, ink, dc->state.rop2);
    } else {
        DrawLine(*dc, x0, y0, x1, y1, pen, dc->state.rop2);
    }
    // The position is kept in logical coordinates and moves even if the pen draws nothing or the
    // line is clipped away.
    dc->state.pos = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, INT16 count)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !pts || count < 2)
        return FALSE;
    TouchBatch batch(*dc);
    const PenObject* pen = PenOf(dc->state.pen);
    // Shared by all segments, so dashes run on around the corners. As a segment leaves out its end
    // point, a joint is painted by the segment that starts there; the last point stays unpainted,
    // and the DC's current position is not changed.
    int style = 0;
    for (int i = 0; i + 1 < count; i++)
        DrawLine(*dc, dc->SX(pts[i].x), dc->SY(pts[i].y), dc->SX(pts[i + 1].x),
                 dc->SY(pts[i + 1].y), pen, dc->state.rop2, &style);
    return TRUE;
}

BOOL Rectangle(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    TouchBatch batch(*dc);
    Normalized n = SurfaceRect(*dc, left, top, right, bottom);
    const PenObject* pen = PenOf(dc->state.pen);
    const BrushObject* brush = BrushOf(dc->state.brush);
    int rop2 = dc->state.rop2;
    uint32_t ink = 0;
    if (!PenColor(pen, &ink)) {
        // Without a pen Windows fills one pixel less to the right and below.
        FillBrush(*dc, IRect{n.l, n.t, n.r - 1, n.b - 1}, brush, rop2);
        return TRUE;
    }
    if (n.r - n.l < 1 || n.b - n.t < 1)
        return TRUE;
    int w = std::max<int>(pen->log.lopnWidth.x, 1);
    // The shortcut writes ink and fill straight to the surface, so it is open only to a solid
    // one-pixel pen and a solid brush in R2_COPYPEN. If FrameAndFill refuses the clip it has drawn
    // nothing, and the general way below starts afresh.
    if (w == 1 && !IsStyled(pen) && rop2 == R2_COPYPEN && brush && brush->log.lbStyle == BS_SOLID &&
        brush->pattern.empty() && FrameAndFill(*dc, n, ink, ColorRefToRgb(brush->log.lbColor)))
        return TRUE;
    if (IsStyled(pen)) {
        // One circuit clockwise from the top left. Each side stops short of the corner where the
        // next begins, and the pattern position is carried from side to side.
        int style = 0;
        DrawLine(*dc, n.l, n.t, n.r - 1, n.t, pen, rop2, &style);
        DrawLine(*dc, n.r - 1, n.t, n.r - 1, n.b - 1, pen, rop2, &style);
        DrawLine(*dc, n.r - 1, n.b - 1, n.l, n.b - 1, pen, rop2, &style);
        DrawLine(*dc, n.l, n.b - 1, n.l, n.t, pen, rop2, &style);
        // A single row or column is all outline, with no inside to fill.
        if (n.r - n.l == 1 || n.b - n.t == 1)
            return TRUE;
        w = 1;
    } else {
        // Wide pens draw inside the rectangle (PS_INSIDEFRAME; the same for solid pens here).
        int wx = std::min(w, (n.r - n.l + 1) / 2), wy = std::min(w, (n.b - n.t + 1) / 2);
        int midTop = n.t + wy, midBottom = std::max(n.b - wy, midTop);
        FillSolid(*dc, IRect{n.l, n.t, n.r, midTop}, ink, rop2);
        FillSolid(*dc, IRect{n.l, midBottom, n.r, n.b}, ink, rop2);
        FillSolid(*dc, IRect{n.l, midTop, n.l + wx, midBottom}, ink, rop2);
        FillSolid(*dc, IRect{std::max(n.r - wx, n.l + wx), midTop, n.r, midBottom}, ink, rop2);
    }
    // Set in by the pen's width on every side, so the brush does not run over the outline; that
    // matters for operations that read the destination.
    FillBrush(*dc, IRect{n.l + w, n.t + w, n.r - w, n.b - w}, brush, rop2);
    return TRUE;
}

BOOL Ellipse(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    TouchBatch batch(*dc);
    Normalized n = SurfaceRect(*dc, left, top, right, bottom);
    const PenObject* pen = PenOf(dc->state.pen);
    const BrushObject* brush = BrushOf(dc->state.brush);
    int rop2 = dc->state.rop2;
    uint32_t ink = 0;
    bool hasPen = PenColor(pen, &ink);
    // As with Rectangle, a shape without an outline is one pixel smaller to the right and below.
    if (!hasPen) {
        n.r--;
        n.b--;
    }
    int h = n.b - n.t, w = n.r - n.l;
    if (w < 1 || h < 1)
        return TRUE;
    // Each row's span of the ellipse inscribed in the box, sampled at the row's centre.
    double cx = n.l + w / 2.0, cy = n.t + h / 2.0, a = w / 2.0, b = h / 2.0;
    std::vector<int> x0(size_t(h) + 2, 0), x1(size_t(h) + 2, 0);  // rows -1 .. h, empty outside
    for (int i = 0; i < h; i++) {
        // The row's centre as a fraction of the half height. In a 4x4 box at 0 row 0 has dy =
        // -0.75 and hw = 1.32, so it spans 1 to 3; row 1 has dy = -0.25 and hw = 1.94, and spans 0
        // to 4.
        double dy = (n.t + i + 0.5 - cy) / b;
        double hw = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        int l = RoundHalfAway(cx - hw), r = RoundHalfAway(cx + hw);
        // Near the tip of a narrow ellipse both ends can round to the same column; one pixel at
        // the centre keeps the outline from breaking off.
        if (r <= l) {
            l = int(std::floor(cx - 0.5));
            r = l + 1;
        }
        x0[size_t(i) + 1] = l;
        x1[size_t(i) + 1] = r;
    }
    for (int i = 0; i < h; i++) {
        int y = n.t + i;
        int l = x0[size_t(i) + 1], r = x1[size_t(i) + 1];
        if (!hasPen) {
            BrushSpan(*dc, y, l, r, brush, rop2);
            continue;
        }
        // The outline is what the rows above and below do not cover on both sides.
        int il = l + 1, ir = r - 1;
        // Entry i + 1 holds row i, so i is the row above and i + 2 the row below. In the 4x4 case
        // row 1 has il = max(1, 1, 0) = 1 and ir = min(3, 3, 4) = 3: ink at 0 and 3, brush at 1
        // and 2.
        if (i > 0 && i < h - 1) {
            il = std::max({il, x0[size_t(i)], x0[size_t(i) + 2]});
            ir = std::min({ir, x1[size_t(i)], x1[size_t(i) + 2]});
        } else {
            // The first and last rows have no neighbour on one side and are outline throughout;
            // the empty inside sends them to the single span below.
            il = ir = l;
        }
        if (ir <= il) {
            FillSpan(*dc, y, l, r, ink, rop2);
            continue;
        }
        FillSpan(*dc, y, l, il, ink, rop2);
        BrushSpan(*dc, y, il, ir, brush, rop2);
        FillSpan(*dc, y, ir, r, ink, rop2);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, INT16 count)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !pts || count < 2)
        return FALSE;
    TouchBatch batch(*dc);
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < count; i++)
        p.emplace_back(dc->SX(pts[i].x), dc->SY(pts[i].y));
    const BrushObject* brush = BrushOf(dc->state.brush);
    int rop2 = dc->state.rop2;
    int top = p[0].second, bottom = p[0].second;
    for (auto& q : p) {
        top = std::min(top, q.second);
        bottom = std::max(bottom, q.second);
    }
    // Rows outside the clip are skipped before any crossing is worked out. The outline further
    // down still uses the full points.
    top = std::max(top, dc->ClipBounds().top);
    bottom = std::min(bottom, dc->ClipBounds().bottom);
    const PenObject* pen = PenOf(dc->state.pen);
    uint32_t ink = 0;
    bool outlined = PenColor(pen, &ink);
    // Alternate (even-odd) fill, sampled where the outline's lines put their pixels (on
    // whole coordinates), so that fill and outline meet without gap or overlap outside.
    // Without an outline the right edge is left out, as Rectangle leaves it.
    std::vector<double> xs;
    for (int y = top; y < bottom; y++) {
        xs.clear();
        for (size_t i = 0; i < p.size(); i++) {
            auto [ax, ay] = p[i];
            auto [bx, by] = p[(i + 1) % p.size()];
            // Each edge owns its upper end and not its lower one. A corner passed on the way down
            // thus counts once, a horizontal edge does not count at all (so by - ay is not 0), and
            // the crossings of a row come in pairs.
            if ((ay <= y && by > y) || (by <= y && ay > y))
                xs.push_back(ax + (y - ay) * double(bx - ax) / double(by - ay));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int x0 = int(std::ceil(xs[i]));
            // For crossings at 2.3 and 6.0 the span starts at 3. With an outline it ends before 7
            // and includes pixel 6, which the outline then covers; without one it ends before 6.
            int x1 = outlined ? int(std::floor(xs[i + 1])) + 1 : int(std::ceil(xs[i + 1]));
            BrushSpan(*dc, y, x0, x1, brush, rop2);
        }
    }
    int style = 0;
    // The modulo joins the last point to the first. This comes after the fill, so the outline lies
    // on top, and with a null pen DrawLine returns at once.
    for (size_t i = 0; i < p.size(); i++) {
        auto [ax, ay] = p[i];
        auto [bx, by] = p[(i + 1) % p.size()];
        DrawLine(*dc, ax, ay, bx, by, pen, rop2, &style);
    }
    return TRUE;
}

INT16 FillRect(HDC hdc, LPCRECT rect, HBRUSH brush)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !rect)
        return 0;
    Normalized n = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // Tested on the caller's values, since SurfaceRect has already put the corners in order and
    // would let an inverted rectangle through. An empty one still counts as success.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    Fill(*dc, IRect{n.l, n.t, n.r, n.b}, brush, R2_COPYPEN);
    return 1;
}

INT16 FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !rect)
        return 0;
    TouchBatch batch(*dc);
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    Normalized n = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // The frame is one surface pixel thick and lies inside the rectangle. A handle naming no brush
    // may still be a system colour index + 1, as in FillRect.
    for (const IRect& side : FrameSides(n))
        Fill(*dc, side, brush, R2_COPYPEN);
    return 1;
}

void InvertRect(HDC hdc, LPCRECT rect)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    Normalized n = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // R2_NOT ignores the pen, so the 0 has no effect on the result.
    FillSolid(*dc, IRect{n.l, n.t, n.r, n.b}, 0, R2_NOT);
}

void DrawFocusRect(HDC hdc, LPCRECT rect)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    TouchBatch batch(*dc);
    Normalized n = SurfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // The sides do not overlap, so each dot is inverted once, corners included. At 24 bits a
    // second call with the same rectangle restores the pixels.
    for (const IRect& side : FrameSides(n))
        InvertChecker(*dc, side);
}

// The binary operation a raster operation that ignores the source amounts to.
static int Rop3ToRop2(DWORD rop)
{
    // The byte is a truth table indexed by pattern, source and destination bits. The four entries
    // with source 0 are 5, 4, 1 and 0; packed together they are the R2 code less 1. PATCOPY has
    // 0xF0, which gives 1100 = 12 and so R2_COPYPEN (13); PATINVERT has 0x5A, which gives 0110 = 6
    // and so R2_XORPEN (7).
    unsigned c = (rop >> 16) & 0xFF;
    return 1 + int(((c >> 5) & 1) << 3 | ((c >> 4) & 1) << 2 | ((c >> 1) & 1) << 1 | (c & 1));
}

BOOL PatBlt(HDC hdc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD rop)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    int l = dc->SX(x), t = dc->SY(y);
    // Only the corner is mapped; w and h count surface pixels and may be negative. A corner at 10
    // with w = -4 covers 6 to 9.
    IRect r{std::min(l, l + w), std::min(t, t + h), std::max(l, l + w), std::max(t, t + h)};
    int rop2 = Rop3ToRop2(rop);
    // These four do not depend on the pattern, so they work even when the DC has no usable brush.
    if (rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOT || rop2 == kR2Nop)
        FillSolid(*dc, r, 0, rop2);
    else
        Fill(*dc, r, dc->state.brush, rop2);
    return TRUE;
}

// Stores the colour directly, whatever the DC's raster operation, and returns it as reduced to the
// depth, which may differ from the one asked for. A point outside the clip gives 0xFFFFFFFF, which
// is no valid colour.
COLORREF SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF color)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return 0xFFFFFFFF;
    int sx = dc->SX(x), sy = dc->SY(y);
    for (const IRect& clip : dc->Clip())
        if (clip.contains(sx, sy)) {
            uint32_t c = ReduceToDepth(dc->Depth(), ColorRefToRgb(color));
            dc->surface->row(sy)[sx] = c;
            dc->Touch(IRect{sx, sy, sx + 1, sy + 1});
            return RgbToColorRef(c);
        }
    return 0xFFFFFFFF;
}

COLORREF GetPixel(HDC hdc, INT16 x, INT16 y)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return 0xFFFFFFFF;
    int sx = dc->SX(x), sy = dc->SY(y);
    for (const IRect& clip : dc->Clip())
        if (clip.contains(sx, sy))
            return RgbToColorRef(dc->surface->row(sy)[sx]);
    return 0xFFFFFFFF;
}
