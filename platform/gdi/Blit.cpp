// BitBlt and StretchBlt: the source is read into a block in its own format (stretched and
// merged by the stretch mode), then converted between monochrome and colour by the Windows
// rules and combined with pattern and destination by the ternary raster operation.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Palette.h"
#include "Raster.h"

using namespace win16;
using namespace win16::gdi;

namespace {

constexpr uint32_t kOutside = 0x80000000u;  // a block pixel with no source behind it

inline uint32_t Rop3Bits(unsigned code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00: return 0;
    case 0x11: return ~(s | d);   // NOTSRCERASE
    case 0x33: return ~s;         // NOTSRCCOPY
    case 0x44: return s & ~d;     // SRCERASE
    case 0x55: return ~d;         // DSTINVERT
    case 0x5A: return p ^ d;      // PATINVERT
    case 0x66: return s ^ d;      // SRCINVERT
    case 0x88: return s & d;      // SRCAND
    case 0xBB: return ~s | d;     // MERGEPAINT
    case 0xC0: return p & s;      // MERGECOPY
    case 0xCC: return s;          // SRCCOPY
    case 0xEE: return s | d;      // SRCPAINT
    case 0xF0: return p;          // PATCOPY
    case 0xFF: return ~0u;        // WHITENESS
    default: {
        uint32_t r = 0;
        for (unsigned i = 0; i < 8; i++)
            if (code >> i & 1)
                r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        return r;
    }
    }
}

inline bool UsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool UsesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Monochrome <-> colour, as Windows converts between a source and a destination DC: colour
// to mono makes the source DC's background colour white and all else black; mono to colour
// draws black in the destination's text colour and white in its background colour.
struct Converter {
    bool srcMono = false, dstMono = false;
    uint32_t srcBk = 0, dstText = 0, dstBk = 0;
    uint32_t operator()(uint32_t s) const
    {
        if (srcMono == dstMono)
            return s;
        if (srcMono)
            return s ? dstBk : dstText;
        return s == srcBk ? 0xFFFFFF : 0;
    }
};

// A w x h block of source pixels (kOutside where the source had none) that lands at
// (dx, dy) on the destination surface.
struct Block {
    int dx = 0, dy = 0, w = 0, h = 0;
    std::vector<uint32_t> pixels;
};

void ApplyBlock(DeviceContext& dst, const Block& block, const Converter& convert, DWORD rop)
{
    unsigned code = (rop >> 16) & 0xFF;
    IRect target = IRect{block.dx, block.dy, block.dx + block.w, block.dy + block.h}.intersect(
        dst.ClipBounds());
    if (target.empty())
        return;
    int depth = dst.Depth();
    const BrushObject* brush = BrushOf(dst.state.brush);
    bool usesPattern = UsesPattern(code);
    uint32_t solid = 0;
    bool patterned = false;
    if (usesPattern && brush) {
        patterned = !brush->pattern.empty();
        if (!patterned)
            solid = ColorRefToRgb(brush->log.lbColor);
    }
    Surface& s = *dst.surface;
    // A copy between DCs of one kind at full colour, the common blit: each pixel as it is.
    bool straight = code == 0xCC && depth == 24 && convert.srcMono == convert.dstMono && g_shortcuts;
    for (const IRect& clip : dst.Clip()) {
        IRect r = target.intersect(clip);
        for (int y = r.top; y < r.bottom; y++) {
            uint32_t* out = s.row(y);
            const uint32_t* in = block.pixels.data() + size_t(y - block.dy) * block.w - block.dx;
            if (straight) {
                for (int x = r.left; x < r.right; x++)
                    if (!(in[x] & kOutside))
                        out[x] = in[x];
                continue;
            }
            for (int x = r.left; x < r.right; x++) {
                uint32_t src = in[x];
                if (src & kOutside)
                    continue;
                src = convert(src);
                uint32_t p = solid;
                if (patterned) {
                    int px = (x - dst.originX) & 7, py = (y - dst.originY) & 7;
                    p = brush->pattern[size_t(py * 8 + px)];
                    if (brush->patternMono)
                        p = p ? ColorRefToRgb(dst.state.bkColor) : ColorRefToRgb(dst.state.textColor);
                }
                if (code == 0xCC) {
                    out[x] = depth == 24 ? src : ReduceToDepth(depth, src);
                } else if (depth == 4) {
                    uint32_t i = Rop3Bits(code, uint32_t(NearestVgaIndex(p)),
                                          uint32_t(NearestVgaIndex(src)),
                                          uint32_t(NearestVgaIndex(out[x])));
                    out[x] = kVgaPalette[i & 15];
                } else {
                    uint32_t v = Rop3Bits(code, p, src, out[x]) & 0xFFFFFF;
                    out[x] = depth == 24 ? v : ReduceToDepth(depth, v);
                }
            }
        }
    }
    dst.Touch(target);
}

Converter MakeConverter(DeviceContext& dst, DeviceContext& src)
{
    Converter c;
    c.srcMono = src.Depth() == 1;
    c.dstMono = dst.Depth() == 1;
    c.srcBk = ReduceToDepth(src.Depth(), ColorRefToRgb(src.state.bkColor));
    c.dstText = ColorRefToRgb(dst.state.textColor);
    c.dstBk = ColorRefToRgb(dst.state.bkColor);
    return c;
}

// For each of n destination positions, the range [first, last) of the m source positions it
// takes: one source pixel each when enlarging (repeated), several when shrinking.
void MapAxis(int n, int m, std::vector<int>* first, std::vector<int>* last)
{
    first->resize(size_t(n));
    last->resize(size_t(n));
    for (int i = 0; i < n; i++) {
        int a = int(int64_t(i) * m / n);
        int b = n >= m ? a + 1 : int(int64_t(i + 1) * m / n);
        (*first)[size_t(i)] = a;
        (*last)[size_t(i)] = std::max(b, a + 1);
    }
}

}  // namespace

BOOL BitBlt(HDC hdst, INT16 x, INT16 y, INT16 w, INT16 h, HDC hsrc, INT16 sx, INT16 sy, DWORD rop)
{
    DeviceContext* dst = DcOf(hdst);
    if (!dst || !dst->surface)
        return FALSE;
    unsigned code = (rop >> 16) & 0xFF;
    if (!UsesSource(code))
        return PatBlt(hdst, x, y, w, h, rop);
    DeviceContext* src = DcOf(hsrc);
    if (!src || !src->surface || w <= 0 || h <= 0)
        return FALSE;
    Block block;
    block.dx = dst->SX(x);
    block.dy = dst->SY(y);
    block.w = w;
    block.h = h;
    // Only the part that falls on the destination's clip needs reading.
    IRect need = IRect{block.dx, block.dy, block.dx + w, block.dy + h}.intersect(dst->ClipBounds());
    if (need.empty())
        return TRUE;
    block.pixels.assign(size_t(w) * size_t(h), kOutside);
    const Surface& s = *src->surface;
    int ox = src->SX(sx) - block.dx, oy = src->SY(sy) - block.dy;  // destination -> source
    IRect have = need.offset(ox, oy).intersect(IRect{0, 0, s.width, s.height}).offset(-ox, -oy);
    for (int yy = have.top; yy < have.bottom; yy++)
        std::copy_n(s.data() + size_t(yy + oy) * s.width + (have.left + ox),
                    have.right - have.left,
                    block.pixels.data() + size_t(yy - block.dy) * w + (have.left - block.dx));
    ApplyBlock(*dst, block, MakeConverter(*dst, *src), rop);
    return TRUE;
}

BOOL StretchBlt(HDC hdst, INT16 x, INT16 y, INT16 w, INT16 h, HDC hsrc, INT16 sx, INT16 sy,
                INT16 sw, INT16 sh, DWORD rop)
{
    DeviceContext* dst = DcOf(hdst);
    if (!dst || !dst->surface)
        return FALSE;
    unsigned code = (rop >> 16) & 0xFF;
    if (!UsesSource(code))
        return PatBlt(hdst, x, y, w, h, rop);
    if (w == sw && h == sh && w > 0 && h > 0)
        return BitBlt(hdst, x, y, w, h, hsrc, sx, sy, rop);
    DeviceContext* src = DcOf(hsrc);
    if (!src || !src->surface || w == 0 || h == 0 || sw == 0 || sh == 0)
        return FALSE;

    // Opposite signs of the two extents mirror the picture along that axis.
    bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    int dl = dst->SX(std::min<int>(x, x + w)), dt = dst->SY(std::min<int>(y, y + h));
    int dw = std::abs(w), dh = std::abs(h);
    int sl = src->SX(std::min<int>(sx, sx + sw)), st = src->SY(std::min<int>(sy, sy + sh));
    int sww = std::abs(sw), shh = std::abs(sh);

    IRect need = IRect{dl, dt, dl + dw, dt + dh}.intersect(dst->ClipBounds());
    if (need.empty())
        return TRUE;
    std::vector<int> cx0, cx1, ry0, ry1;
    MapAxis(dw, sww, &cx0, &cx1);
    MapAxis(dh, shh, &ry0, &ry1);

    // When shrinking, BLACKONWHITE keeps black (AND of the merged pixels), WHITEONBLACK keeps
    // white (OR); COLORONCOLOR drops all but one.
    INT16 mode = dst->state.stretchMode;
    const Surface& s = *src->surface;
    Block block;
    block.dx = dl;
    block.dy = dt;
    block.w = dw;
    block.h = dh;
    block.pixels.assign(size_t(dw) * size_t(dh), kOutside);
    // Where every pixel takes one source pixel (enlarging, or COLORONCOLOR), it is copied,
    // as the merge of one pixel would give it.
    bool single = g_shortcuts && (mode >= COLORONCOLOR || (dw >= sww && dh >= shh));
    uint32_t keep = mode == WHITEONBLACK ? ~0u : 0xFFFFFFu;
    for (int j = need.top - dt; j < need.bottom - dt; j++) {
        int jy = flipY ? dh - 1 - j : j;
        int y0 = st + ry0[size_t(jy)], y1 = st + ry1[size_t(jy)];
        if (mode == COLORONCOLOR || mode > COLORONCOLOR)
            y1 = y0 + 1;
        uint32_t* out = block.pixels.data() + size_t(j) * dw;
        if (single) {
            if (y0 < 0 || y0 >= s.height)
                continue;
            const uint32_t* row = s.data() + size_t(y0) * s.width;
            for (int i = need.left - dl; i < need.right - dl; i++) {
                int x0 = sl + cx0[size_t(flipX ? dw - 1 - i : i)];
                if (x0 >= 0 && x0 < s.width)
                    out[i] = row[x0] & keep;
            }
            continue;
        }
        for (int i = need.left - dl; i < need.right - dl; i++) {
            int ix = flipX ? dw - 1 - i : i;
            int x0 = sl + cx0[size_t(ix)], x1 = sl + cx1[size_t(ix)];
            if (mode == COLORONCOLOR || mode > COLORONCOLOR)
                x1 = x0 + 1;
            bool any = false;
            uint32_t v = mode == WHITEONBLACK ? 0 : 0xFFFFFF;
            for (int yy = std::max(y0, 0); yy < std::min(y1, s.height); yy++) {
                const uint32_t* row = s.data() + size_t(yy) * s.width;
                for (int xx = std::max(x0, 0); xx < std::min(x1, s.width); xx++) {
                    v = mode == WHITEONBLACK ? (v | row[xx]) : (v & row[xx]);
                    any = true;
                }
            }
            if (any)
                out[i] = v;
        }
    }
    ApplyBlock(*dst, block, MakeConverter(*dst, *src), rop);
    return TRUE;
}
