// Pixel rules of lines, rectangles, frames, fills, clipping, XOR drawing and display depth.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

using namespace gditest;
using win16::gdi::DisplayBits;
using win16::gdi::SetDisplayBitsForTest;

namespace {

HBRUSH Gray() { return HBRUSH(GetStockObject(LTGRAY_BRUSH)); }

TEST(GdiRaster, LinesIncludeTheStartAndExcludeTheEnd)
{
    struct Case {
        INT16 x0, y0, x1, y1;
        int w, h;
        const char* picture;
    } cases[] = {
        {0, 0, 5, 0, 7, 1, "KKKKK.."},
        {5, 0, 0, 0, 7, 1, ".KKKKK."},
        {1, 0, 1, 3, 3, 4, ".K. .K. .K. ..."},
        {1, 3, 1, 0, 3, 4, "... .K. .K. .K."},
        {0, 0, 3, 3, 4, 4, "K... .K.. ..K. ...."},
        {3, 0, 0, 3, 4, 4, "...K ..K. .K.. ...."},
        {2, 2, 2, 2, 4, 4, ".... .... .... ...."},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.w, c.h);
        MoveTo(canvas.dc, c.x0, c.y0);
        LineTo(canvas.dc, c.x1, c.y1);
        EXPECT_EQ(canvas.Picture(), c.picture) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(GdiRaster, SlopedLineHasOnePixelPerStepAndMovesTheCurrentPoint)
{
    Canvas canvas(6, 3);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(canvas.CountColor(0), 5);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    EXPECT_EQ(canvas.At(5, 2), 0xFFFFFFu);
    EXPECT_EQ(DWORD(MoveTo(canvas.dc, 0, 0)), DWORD(MAKELONG(5, 2)));
}

TEST(GdiRaster, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush)
{
    Canvas canvas(6, 5);
    SelectObject(canvas.dc, Gray());
    Rectangle(canvas.dc, 1, 1, 5, 4);
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .KggK. .KKKK. ......");
}

TEST(GdiRaster, RectangleWithoutPenFillsOnePixelLessRightAndBelow)
{
    Canvas canvas(6, 5);
    SelectObject(canvas.dc, Gray());
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 1, 1, 5, 4);
    EXPECT_EQ(canvas.Picture(), "...... .ggg.. .ggg.. ...... ......");
}

TEST(GdiRaster, FrameRectAndFillRectCoverLeftToRightMinusOne)
{
    Canvas canvas(6, 5);
    RECT r{1, 1, 5, 4};
    FrameRect(canvas.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .K..K. .KKKK. ......");
    RECT inner{2, 2, 4, 3};
    FillRect(canvas.dc, &inner, Gray());
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .KggK. .KKKK. ......");
    RECT empty{3, 2, 3, 3};
    FillRect(canvas.dc, &empty, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(3, 2), 0xC0C0C0u) << "an empty rectangle fills nothing";
}

TEST(GdiRaster, DrawingStaysInsideTheClipRegionAndFollowsTheOrigin)
{
    Canvas canvas(8, 6);
    Region clip(IRect{2, 1, 5, 3});
    clip.add(IRect{6, 4, 8, 6});
    HDC dc = win16::gdi::CreateSurfaceDC(&canvas.surface, 2, 1, clip, 0);
    RECT all{-10, -10, 20, 20};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), "........ ..KKK... ..KKK... ........ ......KK ......KK");

    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), 3);  // COMPLEXREGION
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 5);

    EXPECT_EQ(IntersectClipRect(dc, 1, 0, 2, 1), 2);  // SIMPLEREGION
    FillRect(dc, &all, Gray());
    EXPECT_EQ(canvas.At(3, 1), 0xC0C0C0u);
    EXPECT_EQ(canvas.CountColor(0xC0C0C0), 1);

    // The window origin moves logical coordinates the other way.
    win16::gdi::ResetDCState(dc);
    SetWindowOrg(dc, 1, 1);
    SetPixel(dc, 1, 1, RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 1), 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 10), 0xFFFFFFFFu) << "outside the clip";
    win16::gdi::DestroySurfaceDC(dc);
}

TEST(GdiRaster, DirtyRegionCoversWhatWasDrawn)
{
    Canvas canvas(10, 10);
    RECT r{2, 3, 5, 7};
    FillRect(canvas.dc, &r, Gray());
    EXPECT_TRUE(canvas.surface.dirty.contains(2, 3));
    EXPECT_TRUE(canvas.surface.dirty.contains(4, 6));
    EXPECT_FALSE(canvas.surface.dirty.contains(5, 6));
}

TEST(GdiRaster, InvertAndFocusRectanglesUndoThemselves)
{
    Canvas canvas(4, 3);
    RECT r{0, 0, 4, 3};
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.Picture(), "K.K. ...K K.K.");
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.Picture(), ".... .... ....");

    RECT part{1, 1, 3, 2};
    InvertRect(canvas.dc, &part);
    EXPECT_EQ(canvas.Picture(), ".... .KK. ....");
    InvertRect(canvas.dc, &part);
    EXPECT_EQ(canvas.Picture(), ".... .... ....");
}

TEST(GdiRaster, XorPenDrawnTwiceLeavesNoTrace)
{
    Canvas canvas(6, 5);
    RECT r{0, 0, 6, 2};
    FillRect(canvas.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    std::string before = canvas.Picture();
    SetROP2(canvas.dc, R2_NOT);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 0, 0, 6, 5);
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. K....K K....K KKKKKK");
    Rectangle(canvas.dc, 0, 0, 6, 5);
    EXPECT_EQ(canvas.Picture(), before);
}

TEST(GdiRaster, DottedPenDrawsEveryOtherPixel)
{
    Canvas canvas(7, 1);
    HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(canvas.dc, dots);
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 7, 0);
    EXPECT_EQ(canvas.Picture(), "K.K.K.K");
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dots);
}

// Every row of a filled, outlined convex shape: outline pixels at both ends, brush between,
// no gap and nothing of the brush outside.
void ExpectClosedRows(Canvas& c)
{
    for (int y = 0; y < c.surface.height; y++) {
        int first = -1, last = -1;
        for (int x = 0; x < c.surface.width; x++)
            if (c.At(x, y) != 0xFFFFFF) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        EXPECT_EQ(c.At(first, y), 0u) << "row " << y << ": " << c.Picture();
        EXPECT_EQ(c.At(last, y), 0u) << "row " << y << ": " << c.Picture();
        for (int x = first; x <= last; x++)
            EXPECT_NE(c.At(x, y), 0xFFFFFFu) << x << "," << y << ": " << c.Picture();
    }
}

TEST(GdiRaster, EllipseAndPolygonAreClosedAndStayInTheirBox)
{
    for (int n : {4, 5, 8, 11}) {
        Canvas canvas(n + 2, n + 2);
        SelectObject(canvas.dc, Gray());
        Ellipse(canvas.dc, 1, 1, INT16(1 + n), INT16(1 + n));
        std::string picture = canvas.Picture();
        for (int y = 0; y < n + 2; y++)
            for (int x = 0; x < n + 2; x++) {
                EXPECT_EQ(canvas.At(x, y), canvas.At(n + 1 - x, y)) << x << "," << y << " " << picture;
                EXPECT_EQ(canvas.At(x, y), canvas.At(x, n + 1 - y)) << x << "," << y << " " << picture;
            }
        EXPECT_EQ(canvas.At(n / 2 + 1, n / 2 + 1), 0xC0C0C0u) << picture;
        EXPECT_EQ(canvas.CountColor(0xFFFFFF, IRect{0, 0, n + 2, 1}), n + 2);
        EXPECT_EQ(canvas.CountColor(0xFFFFFF, IRect{n + 1, 0, n + 2, n + 2}), n + 2);
        ExpectClosedRows(canvas);
    }

    Canvas tri(12, 8);
    SelectObject(tri.dc, Gray());
    POINT pts[] = {{1, 1}, {10, 3}, {4, 7}};
    Polygon(tri.dc, pts, 3);
    EXPECT_EQ(tri.At(4, 4), 0xC0C0C0u);
    ExpectClosedRows(tri);

    Canvas bare(6, 6);
    SelectObject(bare.dc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    SelectObject(bare.dc, GetStockObject(NULL_PEN));
    POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    Polygon(bare.dc, square, 4);
    EXPECT_EQ(bare.Picture(), "...... .KKKK. .KKKK. .KKKK. .KKKK. ......")
        << "without a pen the right and bottom edges stay out";
}

TEST(GdiRaster, ColoursAreReducedToTheDisplayDepth)
{
    struct Case {
        int bits;
        COLORREF drawn;
        uint32_t shown;
        INT16 numColors;
    } cases[] = {
        {24, RGB(200, 10, 10), 0xC80A0A, -1},
        {4, RGB(200, 10, 10), 0xFF0000, 16},
        {4, RGB(100, 100, 100), 0x808080, 16},
        {8, RGB(200, 10, 10), 0xCC0000, 256},
    };
    for (const Case& c : cases) {
        Canvas canvas(2, 1);
        SetDisplayBitsForTest(c.bits);
        EXPECT_EQ(DisplayBits(), c.bits);
        EXPECT_EQ(GetDeviceCaps(canvas.dc, BITSPIXEL), c.bits);
        EXPECT_EQ(GetDeviceCaps(canvas.dc, NUMCOLORS), c.numColors);
        HBRUSH brush = CreateSolidBrush(c.drawn);
        RECT r{0, 0, 1, 1};
        FillRect(canvas.dc, &r, brush);
        DeleteObject(brush);
        EXPECT_EQ(canvas.At(0, 0), c.shown) << c.bits;
        EXPECT_EQ(win16::gdi::ReduceColor(win16::gdi::ReduceColor(c.shown)), c.shown);
        SetPixel(canvas.dc, 1, 0, c.drawn);
        EXPECT_EQ(canvas.At(1, 0), c.shown);
    }
}

TEST(GdiRaster, InvertingLightGreyGivesDarkGreyOnA16ColourDisplay)
{
    Canvas canvas(1, 1, 0xC0C0C0);
    SetDisplayBitsForTest(4);
    RECT r{0, 0, 1, 1};
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.At(0, 0), 0x808080u);
}

TEST(GdiRaster, DeviceCapsOfTheDisplay)
{
    Canvas canvas(1, 1);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), 96);
    EXPECT_GT(GetDeviceCaps(canvas.dc, HORZRES), 0);
    EXPECT_GT(GetDeviceCaps(canvas.dc, VERTRES), 0);
    HDC mem = CreateCompatibleDC(canvas.dc);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 24);
    DeleteDC(mem);
}

}  // namespace
