#include "GdiObjects.h"

#include <algorithm>
#include <cstring>

#include "Palette.h"

namespace win16::gdi {

HGDIOBJ AddObject(GdiObject* object)
{
    return AllocHandle(object->kind, static_cast<GdiObject*>(object));
}

// ---------------------------------------------------------------------------------------------
// Stock objects
// ---------------------------------------------------------------------------------------------

static HGDIOBJ MakeStockBrush(COLORREF color, UINT style)
{
    auto* b = new BrushObject;
    b->log.lbStyle = style;
    b->log.lbColor = color;
    b->stock = true;
    return AddObject(b);
}

static HGDIOBJ MakeStockPen(COLORREF color, UINT style)
{
    auto* p = new PenObject;
    p->log.lopnStyle = style;
    p->log.lopnWidth = {1, 0};
    p->log.lopnColor = color;
    p->stock = true;
    return AddObject(p);
}

static HGDIOBJ MakeStockFont(const char* face, INT16 height, INT16 weight, BYTE pitch, BYTE charset)
{
    auto* f = new FontObject;
    f->log.lfHeight = height;
    f->log.lfWeight = weight;
    f->log.lfCharSet = charset;
    f->log.lfPitchAndFamily = pitch;
    std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
    f->stock = true;
    return AddObject(f);
}

struct StockTable {
    HGDIOBJ objects[SYSTEM_FIXED_FONT + 1] = {};
    HBITMAP defaultBitmap = 0;
};

static StockTable& Stock()
{
    static StockTable* table = [] {
        auto* t = new StockTable;
        t->objects[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255), BS_SOLID);
        t->objects[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192), BS_SOLID);
        t->objects[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128), BS_SOLID);
        t->objects[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64), BS_SOLID);
        t->objects[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0), BS_SOLID);
        t->objects[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
        t->objects[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
        t->objects[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
        t->objects[NULL_PEN] = MakeStockPen(0, PS_NULL);
        t->objects[OEM_FIXED_FONT] = MakeStockFont("Terminal", 0, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET);
        t->objects[ANSI_FIXED_FONT] = MakeStockFont("Courier", 0, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
        t->objects[ANSI_VAR_FONT] = MakeStockFont("MS Sans Serif", 0, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        t->objects[SYSTEM_FONT] = MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        t->objects[DEVICE_DEFAULT_FONT] = MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        t->objects[SYSTEM_FIXED_FONT] = MakeStockFont("Fixedsys", 0, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
        auto* bm = new BitmapObject;
        bm->surface.width = bm->surface.height = 1;
        bm->surface.pixels.assign(1, 0);
        bm->bits = 1;
        bm->stock = true;
        t->defaultBitmap = AddObject(bm);
        return t;
    }();
    return *table;
}

HBITMAP DefaultBitmap() { return Stock().defaultBitmap; }
HFONT DefaultFont() { return Stock().objects[SYSTEM_FONT]; }

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

HGDIOBJ GetStockObject(INT16 index)
{
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return 0;
    return Stock().objects[index];
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

HPEN CreatePen(INT16 style, INT16 width, COLORREF color)
{
    LOGPEN lp{};
    lp.lopnStyle = UINT(style);
    lp.lopnWidth = {width, 0};
    lp.lopnColor = color;
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp || lp->lopnStyle > PS_INSIDEFRAME)
        return 0;
    auto* p = new PenObject;
    p->log = *lp;
    p->log.lopnColor &= 0xFFFFFF;
    // Styled lines are cosmetic: Windows draws dashes and dots only one pixel wide.
    if (p->log.lopnWidth.x < 1 || (p->log.lopnStyle != PS_SOLID && p->log.lopnStyle != PS_INSIDEFRAME))
        p->log.lopnWidth.x = 1;
    return AddObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color & 0xFFFFFF, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL))
        return 0;
    auto* b = new BrushObject;
    b->log = *lb;
    return AddObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    BitmapObject* bm = BitmapOf(bitmap);
    if (!bm || bm->surface.width <= 0 || bm->surface.height <= 0)
        return 0;
    auto* b = new BrushObject;
    b->log.lbStyle = 3;  // BS_PATTERN
    b->pattern.resize(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            b->pattern[y * 8 + x] = bm->surface.row(y % bm->surface.height)[x % bm->surface.width];
    b->patternMono = bm->bits == 1;
    return AddObject(b);
}

HFONT CreateFont(INT16 height, INT16 width, INT16 escapement, INT16 orientation, INT16 weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return 0;
    auto* f = new FontObject;
    f->log = *lf;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(f);
}

HRGN CreateRectRgn(INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    auto* r = new RegionObject;
    r->region.add(IRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                        std::max(top, bottom)});
    return AddObject(r);
}

// ---------------------------------------------------------------------------------------------
// Deletion and description
// ---------------------------------------------------------------------------------------------

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = ObjectOf(handle);
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    // Windows would delete an object still selected and leave the DC pointing at freed
    // memory; refusing keeps the DC usable.
    if (object->selected > 0)
        return FALSE;
    FreeHandle(handle);
    delete object;
    return TRUE;
}

template <class T>
static INT16 CopyOut(const T& value, INT16 size, void* out)
{
    if (!out)
        return INT16(sizeof(T));
    INT16 n = INT16(std::min<size_t>(size_t(std::max<INT16>(size, 0)), sizeof(T)));
    std::memcpy(out, &value, size_t(n));
    return n;
}

INT16 GetObject(HGDIOBJ handle, INT16 size, void* out)
{
    GdiObject* object = ObjectOf(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case HandleKind::Pen:
        return CopyOut(static_cast<PenObject*>(object)->log, size, out);
    case HandleKind::Brush:
        return CopyOut(static_cast<BrushObject*>(object)->log, size, out);
    case HandleKind::Font:
        return CopyOut(static_cast<FontObject*>(object)->log, size, out);
    case HandleKind::Bitmap: {
        auto* bm = static_cast<BitmapObject*>(object);
        BITMAP info{};
        info.bmType = 0;
        info.bmWidth = INT16(bm->surface.width);
        info.bmHeight = INT16(bm->surface.height);
        info.bmWidthBytes = INT16((bm->surface.width * bm->bits + 15) / 16 * 2);
        info.bmPlanes = 1;
        info.bmBitsPixel = BYTE(bm->bits);
        info.bmBits = nullptr;
        return CopyOut(info, size, out);
    }
    default:
        return 0;
    }
}
