// Text in the Windows bitmap fonts: the face table, extents equal to the drawn advances, the
// background of TRANSPARENT and OPAQUE text, synthesised bold, tabs and DrawText.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "GdiTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontCache.h"
#include "platform/gdi/TextPaint.h"

using namespace gditest;

namespace {

int Width(DWORD extent) { return LOWORD(extent); }
int Height(DWORD extent) { return HIWORD(extent); }

// The columns that hold ink (text colour black) in a canvas.
IRect InkBounds(Canvas& c)
{
    IRect r{c.surface.width, c.surface.height, 0, 0};
    for (int y = 0; y < c.surface.height; y++)
        for (int x = 0; x < c.surface.width; x++)
            if (c.At(x, y) == 0)
                r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                     std::max(r.bottom, y + 1)};
    return r;
}

TEST(GdiText, SystemFontExtentOfSkimbellIsTheSumOfItsAdvances)
{
    Canvas canvas(100, 20);
    DWORD extent = GetTextExtent(canvas.dc, "Skimbell", 8);
    int sum = 0;
    for (const char* p = "Skimbell"; *p; p++)
        sum += Width(GetTextExtent(canvas.dc, p, 1));
    EXPECT_EQ(Width(extent), sum);
    EXPECT_EQ(Width(extent), 56);  // vgasys.fon: S 9, k 7, i 4, m 12, b 8, e 8, l 4, l 4
    EXPECT_EQ(Height(extent), 16);
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFace(canvas.dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "System");
}

TEST(GdiText, FaceTableAndHeights)
{
    struct Case {
        const char* face;
        INT16 height;
        BYTE pitch;
        const char* realFace;
        INT16 tmHeight;
    } cases[] = {
        {"Helv", -11, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif", 13},
        {"MS Sans Serif", 16, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif", 16},
        {"MS Sans Serif", -16, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif", 20},
        {"Small Fonts", -10, VARIABLE_PITCH | FF_SWISS, "Small Fonts", 11},
        {"System", 0, VARIABLE_PITCH | FF_SWISS, "System", 16},
        {"Courier", 0, FIXED_PITCH | FF_MODERN, "Fixedsys", 15},
        {"", -12, FIXED_PITCH, "Fixedsys", 15},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        HFONT font = CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                c.pitch, c.face);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        char face[LF_FACESIZE];
        GetTextFace(canvas.dc, sizeof face, face);
        EXPECT_STREQ(face, c.realFace) << c.face;
        EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
}

TEST(GdiText, TransparentTextDrawsOnlyGlyphsAndOpaqueTextFillsTheCell)
{
    Canvas canvas(80, 20, 0xC0C0C0);
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
    ExtTextOut(canvas.dc, 2, 1, 0, nullptr, "Skimbell", 8, nullptr);
    EXPECT_EQ(canvas.CountColor(0xFFFFFF), 0);
    EXPECT_GT(canvas.CountColor(0), 20);
    IRect ink = InkBounds(canvas);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 2 + 56);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, 1 + 16);

    Canvas opaque(80, 20, 0xC0C0C0);
    SetBkColor(opaque.dc, RGB(255, 255, 255));
    ExtTextOut(opaque.dc, 2, 1, 0, nullptr, "Skimbell", 8, nullptr);
    // The cell, 56 x 16 at (2, 1), is background or ink; nothing outside it changed.
    EXPECT_EQ(opaque.CountColor(0xFFFFFF) + opaque.CountColor(0), 56 * 16);
    EXPECT_EQ(opaque.CountColor(0xC0C0C0, IRect{2, 1, 58, 17}), 0);
    EXPECT_EQ(opaque.Picture(IRect{2, 1, 58, 17}).find('g'), std::string::npos);
    EXPECT_EQ(canvas.CountColor(0), opaque.CountColor(0)) << "the same glyphs both ways";
}

TEST(GdiText, OpaqueAndClippedRectangleOptions)
{
    Canvas canvas(40, 20, 0xC0C0C0);
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT r{5, 2, 12, 18};
    ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr);
    EXPECT_EQ(canvas.CountColor(0xC0C0C0, IRect{5, 2, 12, 18}), 0) << "the rectangle is filled";
    EXPECT_EQ(canvas.CountColor(0, IRect{0, 0, 5, 20}), 0) << "no ink left of the rectangle";
    EXPECT_EQ(canvas.CountColor(0, IRect{12, 0, 40, 20}), 0) << "nor right of it";
    EXPECT_GT(canvas.CountColor(0, IRect{5, 2, 12, 18}), 0);
}

TEST(GdiText, SynthesisedBoldWidensEveryCharacterByOnePixel)
{
    Canvas canvas(120, 20);
    HFONT normal = win16::gdi::CreateUIFont("MS Sans Serif", 8, false);
    HFONT bold = win16::gdi::CreateUIFont("MS Sans Serif", 8, true);
    HGDIOBJ old = SelectObject(canvas.dc, normal);
    int w = Width(GetTextExtent(canvas.dc, "Skimbell", 8));
    EXPECT_EQ(Height(GetTextExtent(canvas.dc, "Skimbell", 8)), 13);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "l", 1);
    int thin = canvas.CountColor(0);

    SelectObject(canvas.dc, bold);
    EXPECT_EQ(Width(GetTextExtent(canvas.dc, "Skimbell", 8)), w + 8);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmOverhang, 1);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    RECT clear{0, 0, 120, 20};
    FillRect(canvas.dc, &clear, HBRUSH(GetStockObject(WHITE_BRUSH)));
    TextOut(canvas.dc, 0, 0, "l", 1);
    EXPECT_EQ(canvas.CountColor(0), 2 * thin) << "a one-pixel stem drawn twice side by side";

    SelectObject(canvas.dc, old);
    DeleteObject(normal);
    DeleteObject(bold);
}

TEST(GdiText, Utf8IsDrawnInCodePage1252)
{
    Canvas canvas(40, 20);
    // "é" is one character, the same width as its code page byte.
    EXPECT_EQ(Width(GetTextExtent(canvas.dc, "\xC3\xA9", 2)), Width(GetTextExtent(canvas.dc, "\xE9", 1)));
    EXPECT_EQ(Width(GetTextExtent(canvas.dc, "\xE2\x82\xAC", 3)), Width(GetTextExtent(canvas.dc, "\x80", 1)));
    EXPECT_GT(Width(GetTextExtent(canvas.dc, "\xC3\xA9", 2)), 0);
}

TEST(GdiText, TabsStopEveryEightAverageWidthsFromTheOrigin)
{
    Canvas canvas(200, 20);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    int b = Width(GetTextExtent(canvas.dc, "b", 1));
    int stop = 8 * tm.tmAveCharWidth;
    EXPECT_EQ(Width(GetTabbedTextExtent(canvas.dc, "a\tb", 3, 0, nullptr)), stop + b);
    INT16 every = 30;
    EXPECT_EQ(Width(GetTabbedTextExtent(canvas.dc, "a\tb", 3, 1, &every)), 30 + b);
    INT16 stops[] = {20, 50};
    EXPECT_EQ(Width(GetTabbedTextExtent(canvas.dc, "a\tb\tc", 5, 2, stops)),
              50 + Width(GetTextExtent(canvas.dc, "c", 1)));
    // Stops count from the tab origin, not from where the text starts.
    LONG drawn = TabbedTextOut(canvas.dc, 10, 0, "\tb", 2, 0, nullptr, 0);
    EXPECT_EQ(LOWORD(drawn), stop - 10 + b);
    EXPECT_EQ(HIWORD(drawn), tm.tmHeight);
}

TEST(GdiText, DrawTextAlignsInItsRectangle)
{
    Canvas canvas(100, 40);
    SetBkMode(canvas.dc, TRANSPARENT);
    DWORD extent = GetTextExtent(canvas.dc, "Skimbell", 8);
    RECT r{0, 0, 100, 40};
    DrawText(canvas.dc, "Skimbell", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    IRect ink = InkBounds(canvas);
    int left = (100 - Width(extent)) / 2, top = (40 - Height(extent)) / 2;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + Width(extent));
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + Height(extent));

    RECT calc{10, 10, 10, 10};
    EXPECT_EQ(DrawText(canvas.dc, "&Skimbell", -1, &calc, DT_CALCRECT | DT_SINGLELINE), Height(extent));
    EXPECT_EQ(calc.right - calc.left, Width(extent)) << "the prefix mark takes no room";
    EXPECT_EQ(calc.bottom - calc.top, Height(extent));
}

TEST(GdiText, DrawTextUnderlinesThePrefixedLetterAndBreaksWords)
{
    Canvas plain(60, 20), marked(60, 20);
    RECT r{0, 0, 60, 20};
    DrawText(plain.dc, "Run", -1, &r, DT_LEFT | DT_SINGLELINE);
    DrawText(marked.dc, "&Run", -1, &r, DT_LEFT | DT_SINGLELINE);
    int r0 = Width(GetTextExtent(plain.dc, "R", 1));
    EXPECT_EQ(plain.Picture(IRect{r0, 0, 60, 20}), marked.Picture(IRect{r0, 0, 60, 20}));
    EXPECT_NE(plain.Picture(IRect{0, 0, r0, 20}), marked.Picture(IRect{0, 0, r0, 20}));

    Canvas canvas(60, 100);
    int h = Height(GetTextExtent(canvas.dc, "x", 1));
    RECT narrow{0, 0, 60, 100};
    EXPECT_EQ(DrawText(canvas.dc, "one two three four", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 3 * h);
    EXPECT_LE(narrow.right, 60);
    RECT lines{0, 0, 60, 100};
    EXPECT_EQ(DrawText(canvas.dc, "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * h);
    EXPECT_EQ(DrawText(canvas.dc, "a & b", -1, &lines, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE), h);
    EXPECT_EQ(lines.right - lines.left, Width(GetTextExtent(canvas.dc, "a & b", 5)));
}

// A .FON font draws from the font's own columns of bits; what it draws must be the glyphs as
// decoded one by one (GlyphOf), every character of the code page (those outside the font's
// range as its default character), at edges of the surface and of a clip, in synthesised bold.
TEST(GdiText, BitmapFontGlyphsDrawAsTheirDecodedBits)
{
    std::string all;
    for (int c = 1; c < 256; c++)
        all.push_back(char(c));
    struct Case {
        const char* face;
        int points;
        bool bold;
        std::string text;
        int x, y;
        IRect limit;  // empty: none
    } cases[] = {
        {"System", 10, false, all, 3, 2, {}},
        {"MS Sans Serif", 8, false, all, -5, 4, {}},
        {"MS Sans Serif", 8, true, all, 0, 0, {}},
        {"Small Fonts", 6, false, all, 1, 1, {}},
        {"Fixedsys", 9, false, all.substr(60, 100), 2, -3, {}},
        {"System", 10, false, "WgMy\x01\x81", 1, 3, IRect{9, 5, 30, 13}},  // cut mid-column
        {"MS Sans Serif", 8, true, "Skimbell", 0, 0, IRect{3, 2, 4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : ""));
        HFONT font = win16::gdi::CreateUIFont(c.face, c.points, c.bold);
        Canvas drawn(2600, 30);
        HGDIOBJ old = SelectObject(drawn.dc, font);
        win16::gdi::DeviceContext* dc = win16::gdi::DcOf(drawn.dc);
        win16::gdi::DcFont dcFont = win16::gdi::FontOfDC(*dc);
        win16::gdi::RealFont& f = *dcFont.real;
        ASSERT_NE(f.fnt, nullptr) << "the test needs the .FON fonts";
        win16::gdi::TextLine line = win16::gdi::LayoutLine(f, c.text);
        const IRect* limit = c.limit.empty() ? nullptr : &c.limit;
        win16::gdi::PaintLine(*dc, dcFont, c.x, c.y, line, limit);

        Canvas expected(2600, 30);
        IRect area = limit ? *limit : IRect{0, 0, 2600, 30};
        int pen = c.x;
        for (char ch : c.text) {
            const win16::gdi::Glyph& g = f.GlyphOf(uint8_t(ch));
            for (int pass = 0; pass < (f.synthBold ? 2 : 1); pass++)
                for (int gy = 0; gy < g.rows; gy++)
                    for (int gx = 0; gx < g.width; gx++) {
                        int px = pen + g.left + gx + pass, py = c.y + f.ascent - g.top + gy;
                        if (g.bits[size_t(gy) * g.width + gx] && area.contains(px, py))
                            expected.surface.row(py)[px] = 0;
                    }
            pen += g.advance + (f.synthBold ? 1 : 0);
        }
        EXPECT_EQ(pen - c.x, line.width) << "the advances measured without decoding";
        EXPECT_GT(expected.CountColor(0), 0);
        EXPECT_EQ(drawn.surface.pixels, expected.surface.pixels);
        SelectObject(drawn.dc, old);
        DeleteObject(font);
    }
}

TEST(GdiText, WithoutFontsWineTheXFontsStandIn)
{
    setenv("WIN16_WINE_FONTS", "/nonexistent", 1);
    Canvas canvas(100, 30);
    HFONT font = win16::gdi::CreateUIFont("MS Sans Serif", 8, false);
    SelectObject(canvas.dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_GT(tm.tmHeight, 8);
    EXPECT_LT(tm.tmHeight, 20);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "Skimbell", 8);
    EXPECT_GT(canvas.CountColor(0), 10);
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    unsetenv("WIN16_WINE_FONTS");
}

}  // namespace
