#include "TextPaint.h"

#include <algorithm>

#include "FonFile.h"
#include "GdiObjects.h"
#include "Palette.h"
#include "Raster.h"

namespace win16::gdi {

DcFont FontOfDC(DeviceContext& dc)
{
    FontObject* f = FontOf(dc.state.font);
    if (!f)
        f = FontOf(DefaultFont());
    if (!f->real)
        f->real = RealizeFont(f->log);
    DcFont out;
    out.real = f->real;
    out.underline = f->log.lfUnderline != 0;
    out.strikeOut = f->log.lfStrikeOut != 0;
    out.italic = f->log.lfItalic != 0;
    return out;
}

TextLine LayoutLine(RealFont& font, std::string text, const INT16* dx)
{
    TextLine line;
    line.text = std::move(text);
    line.x.resize(line.text.size());
    int pen = 0;
    for (size_t i = 0; i < line.text.size(); i++) {
        line.x[i] = pen;
        pen += dx ? dx[i] : font.Advance(uint8_t(line.text[i]));
    }
    line.width = pen;
    return line;
}

static int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static int NextTabStop(int pos, int nTabs, const INT16* tabs, int interval)
{
    if (nTabs == 1 && tabs && tabs[0] > 0)
        interval = tabs[0];
    else if (nTabs > 1 && tabs) {
        for (int i = 0; i < nTabs; i++)
            if (tabs[i] > pos)
                return tabs[i];
    }
    return (FloorDiv(pos, interval) + 1) * interval;
}

TextLine LayoutTabbed(RealFont& font, std::string text, int start, int tabOrigin, int nTabs,
                      const INT16* tabs)
{
    TextLine line;
    line.text = std::move(text);
    line.x.resize(line.text.size());
    int interval = std::max(1, 8 * font.aveCharWidth);
    int pen = 0;
    for (size_t i = 0; i < line.text.size(); i++) {
        line.x[i] = pen;
        if (line.text[i] == '\t') {
            int rel = start + pen - tabOrigin;
            pen = NextTabStop(rel, nTabs, tabs, interval) + tabOrigin - start;
        } else {
            pen += font.Advance(uint8_t(line.text[i]));
        }
    }
    line.width = pen;
    return line;
}

void FillBackground(DeviceContext& dc, IRect r, const IRect* limit)
{
    if (limit)
        r = r.intersect(*limit);
    FillSolid(dc, r, ColorRefToRgb(dc.state.bkColor), R2_COPYPEN);
}

void UnderlineRange(DeviceContext& dc, const DcFont& font, int x, int y, const TextLine& line,
                    size_t from, size_t to, const IRect* limit)
{
    if (from >= to || to > line.text.size())
        return;
    int uy = y + std::min(font.real->ascent + 1, std::max(font.real->height - 1, 0));
    int x0 = x + line.x[from];
    int x1 = x + (to < line.text.size() ? line.x[to] : line.width);
    IRect r{x0, uy, x1, uy + 1};
    if (limit)
        r = r.intersect(*limit);
    FillSolid(dc, r, ColorRefToRgb(dc.state.textColor), R2_COPYPEN);
}

// Sets the ink pixels of a .FON glyph inside `r` (its part to draw): the glyph's top-left
// pixel is at (gx, gy), its bits stored `rows` bytes a column of eight pixels.
static void PaintColumns(Surface& s, const uint8_t* columns, int rows, int gx, int gy, IRect r,
                         uint32_t ink)
{
    if (r.empty())
        return;
    for (int k = (r.left - gx) / 8; gx + 8 * k < r.right; k++) {
        int cx = gx + 8 * k;
        int lo = std::max(r.left, cx), hi = std::min(r.right, cx + 8);
        unsigned keep = (0xFFu >> (lo - cx)) & (0xFFu << (cx + 8 - hi));
        const uint8_t* column = columns + size_t(k) * size_t(rows);
        for (int yy = r.top; yy < r.bottom; yy++) {
            unsigned bits = column[yy - gy] & keep;
            uint32_t* row = s.row(yy) + cx;
            for (; bits; bits &= bits - 1)  // the lowest bit set is the rightmost pixel left
                row[7 - __builtin_ctz(bits)] = ink;
        }
    }
}

// FIXME: an italic request is reported in the metrics but drawn upright.
void PaintLine(DeviceContext& dc, const DcFont& font, int x, int y, const TextLine& line,
               const IRect* limit)
{
    RealFont& f = *font.real;
    IRect box{x - 1, y, x + line.width + f.maxCharWidth + 2, y + f.height};
    if (limit)
        box = box.intersect(*limit);
    box = box.intersect(dc.ClipBounds());
    if (box.empty() || line.text.empty())
        return;
    uint32_t ink = ReduceToDepth(dc.Depth(), ColorRefToRgb(dc.state.textColor));
    int baseline = y + f.ascent;
    int passes = f.synthBold ? 2 : 1;
    Surface& s = *dc.surface;
    for (const IRect& clip : dc.Clip()) {
        IRect c = clip.intersect(box);
        if (c.empty())
            continue;
        for (size_t i = 0; i < line.text.size(); i++) {
            if (f.fnt) {
                uint16_t width;
                const uint8_t* columns = f.FntBits(uint8_t(line.text[i]), &width);
                if (!columns)
                    continue;
                int rows = f.fnt->pixelHeight;
                for (int pass = 0; pass < passes; pass++) {
                    int gx = x + line.x[i] + pass, gy = baseline - f.fnt->ascent;
                    IRect r = IRect{gx, gy, gx + width, gy + rows}.intersect(c);
                    PaintColumns(s, columns, rows, gx, gy, r, ink);
                }
                continue;
            }
            const Glyph& g = f.GlyphOf(uint8_t(line.text[i]));
            if (g.bits.empty())
                continue;
            for (int pass = 0; pass < passes; pass++) {
                int gx = x + line.x[i] + g.left + pass, gy = baseline - g.top;
                IRect r = IRect{gx, gy, gx + g.width, gy + g.rows}.intersect(c);
                for (int yy = r.top; yy < r.bottom; yy++) {
                    const uint8_t* bits = g.bits.data() + size_t(yy - gy) * g.width - gx;
                    uint32_t* row = s.row(yy);
                    for (int xx = r.left; xx < r.right; xx++)
                        if (bits[xx])
                            row[xx] = ink;
                }
            }
        }
    }
    dc.Touch(box);
    if (font.underline)
        UnderlineRange(dc, font, x, y, line, 0, line.text.size(), limit);
    if (font.strikeOut) {
        int sy = y + f.ascent - std::max(1, (f.ascent - f.internalLeading) / 3);
        IRect r{x, sy, x + line.width, sy + 1};
        if (limit)
            r = r.intersect(*limit);
        FillSolid(dc, r, ColorRefToRgb(dc.state.textColor), R2_COPYPEN);
    }
}

}  // namespace win16::gdi
