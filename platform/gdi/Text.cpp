// TextOut and its relatives. Text is UTF-8 at the API and code page 1252 in the fonts.
#include <algorithm>
#include <cstring>

#include "Cp1252.h"
#include "GdiObjects.h"
#include "TextPaint.h"

using namespace win16;
using namespace win16::gdi;

namespace {

int TextBytes(LPCSTR text, int count)
{
    if (!text)
        return 0;
    return count < 0 ? int(std::strlen(text)) : count;
}

// Draws a laid-out line at logical (x, y) by the DC's text alignment.
void Output(DeviceContext& dc, const DcFont& font, int x, int y, UINT options,
            LPCRECT rect, const TextLine& line)
{
    RealFont& f = *font.real;
    TouchBatch batch(dc);
    UINT align = dc.state.textAlign;
    bool updateCp = align & 1;  // TA_UPDATECP
    if (updateCp) {
        x = dc.state.pos.x;
        y = dc.state.pos.y;
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - line.width / 2;
    else if (align & TA_RIGHT)
        left = x - line.width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - f.ascent;
    else if (align & TA_BOTTOM)
        top = y - f.height;
    if (updateCp)
        dc.state.pos.x = INT16(((align & TA_CENTER) == TA_CENTER) ? x : (align & TA_RIGHT) ? left : left + line.width);

    int sx = dc.SX(left), sy = dc.SY(top);
    IRect area;
    if (rect)
        area = IRect{dc.SX(std::min(rect->left, rect->right)), dc.SY(std::min(rect->top, rect->bottom)),
                     dc.SX(std::max(rect->left, rect->right)), dc.SY(std::max(rect->top, rect->bottom))};
    if (rect && (options & ETO_OPAQUE))
        FillBackground(dc, area, nullptr);
    const IRect* limit = rect && (options & ETO_CLIPPED) ? &area : nullptr;
    if (dc.state.bkMode == OPAQUE)
        FillBackground(dc, IRect{sx, sy, sx + line.width, sy + f.height}, limit);
    PaintLine(dc, font, sx, sy, line, limit);
}

}  // namespace

BOOL ExtTextOut(HDC hdc, INT16 x, INT16 y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                const INT16* dx)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    DcFont font = FontOfDC(*dc);
    TextLine line = LayoutLine(*font.real, Utf8ToCp1252(text, text ? int(count) : 0), dx);
    Output(*dc, font, x, y, options, rect, line);
    return TRUE;
}

BOOL TextOut(HDC hdc, INT16 x, INT16 y, LPCSTR text, INT16 count)
{
    return ExtTextOut(hdc, x, y, 0, nullptr, text, UINT(TextBytes(text, count)), nullptr);
}

LONG TabbedTextOut(HDC hdc, INT16 x, INT16 y, LPCSTR text, INT16 count, INT16 nTabs,
                   const INT16* tabs, INT16 tabOrigin)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface)
        return 0;
    DcFont font = FontOfDC(*dc);
    TextLine line = LayoutTabbed(*font.real, Utf8ToCp1252(text, TextBytes(text, count)), x,
                                 tabOrigin, nTabs, tabs);
    Output(*dc, font, x, y, 0, nullptr, line);
    return MAKELONG(line.width, font.real->height);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, INT16 count)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    DcFont font = FontOfDC(*dc);
    int w = font.real->Width(Utf8ToCp1252(text, TextBytes(text, count)));
    return DWORD(MAKELONG(w, font.real->height));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, INT16 count, INT16 nTabs, const INT16* tabs)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    DcFont font = FontOfDC(*dc);
    TextLine line = LayoutTabbed(*font.real, Utf8ToCp1252(text, TextBytes(text, count)), 0, 0,
                                 nTabs, tabs);
    return DWORD(MAKELONG(line.width, font.real->height));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !tm)
        return FALSE;
    DcFont font = FontOfDC(*dc);
    const RealFont& f = *font.real;
    *tm = TEXTMETRIC{};
    tm->tmHeight = INT16(f.height);
    tm->tmAscent = INT16(f.ascent);
    tm->tmDescent = INT16(f.descent);
    tm->tmInternalLeading = INT16(f.internalLeading);
    tm->tmExternalLeading = INT16(f.externalLeading);
    tm->tmAveCharWidth = INT16(f.aveCharWidth);
    tm->tmMaxCharWidth = INT16(f.maxCharWidth);
    tm->tmWeight = INT16(f.weight);
    tm->tmItalic = font.italic;
    tm->tmUnderlined = font.underline;
    tm->tmStruckOut = font.strikeOut;
    tm->tmFirstChar = f.firstChar;
    tm->tmLastChar = f.lastChar;
    tm->tmDefaultChar = f.defaultChar;
    tm->tmBreakChar = f.breakChar;
    tm->tmPitchAndFamily = f.pitchAndFamily;
    tm->tmCharSet = f.charSet;
    tm->tmOverhang = INT16(f.overhang);
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

INT16 GetTextFace(HDC hdc, INT16 count, LPSTR face)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    const std::string& name = FontOfDC(*dc).real->faceName;
    if (!face)
        return INT16(name.size() + 1);
    if (count <= 0)
        return 0;
    size_t n = std::min(name.size(), size_t(count - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return INT16(n);
}

namespace win16::gdi {

HFONT CreateUIFont(const char* face, int pointSize, bool bold)
{
    LOGFONT lf{};
    lf.lfHeight = INT16(-((pointSize * 96 + 36) / 72));
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

}  // namespace win16::gdi
