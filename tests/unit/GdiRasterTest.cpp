// Pixel rules of lines, rectangles, frames, fills, clipping, XOR drawing and display depth.
#include <gtest/gtest.h>

#include <algorithm>

#include "GdiTestSupport.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Raster.h"

using namespace gditest;
using win16::gdi::DisplayBits;
using win16::gdi::SetDisplayBitsForTest;

namespace {

// Light grey is 0xC0C0C0 on the surface and shows as g in the pictures.
HBRUSH Gray() { return HBRUSH(GetStockObject(LTGRAY_BRUSH)); }

// In a picture K is black, a dot is white, and a space separates rows. Direction matters: from x =
// 0 to 5 pixels 0 to 4 are set, while from 5 to 0 it is pixels 5 to 1. A line whose start equals
// its end draws nothing.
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

// The line is longer in x, so it takes five steps with one pixel each, in columns 0 to 4, and the
// end point (5,2) stays white.
TEST(GdiRaster, SlopedLineHasOnePixelPerStepAndMovesTheCurrentPoint)
{
    Canvas canvas(6, 3);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(canvas.CountColor(0), 5);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    EXPECT_EQ(canvas.At(5, 2), 0xFFFFFFu);
    // MoveTo returns the previous point with x in the low word and y in the high word. Getting
    // (5,2) shows that LineTo left the current point on its end, although that pixel was not
    // drawn.
    EXPECT_EQ(DWORD(MoveTo(canvas.dc, 0, 0)), DWORD(MAKELONG(5, 2)));
}

TEST(GdiRaster, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush)
{
    Canvas canvas(6, 5);
    SelectObject(canvas.dc, Gray());
    // Right and bottom are exclusive, so the outline runs over columns 1 to 4 and rows 1 to 3.
    // That leaves columns 2 and 3 of row 2 for the brush.
    Rectangle(canvas.dc, 1, 1, 5, 4);
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .KggK. .KKKK. ......");
}

TEST(GdiRaster, RectangleWithoutPenFillsOnePixelLessRightAndBelow)
{
    Canvas canvas(6, 5);
    SelectObject(canvas.dc, Gray());
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // The same coordinates as with a pen now fill only columns 1 to 3 and rows 1 to 2: the last
    // column and row, where the pen would have drawn, are left out as well.
    Rectangle(canvas.dc, 1, 1, 5, 4);
    EXPECT_EQ(canvas.Picture(), "...... .ggg.. .ggg.. ...... ......");
}

TEST(GdiRaster, FrameRectAndFillRectCoverLeftToRightMinusOne)
{
    Canvas canvas(6, 5);
    RECT r{1, 1, 5, 4};
    // The frame is one pixel thick and is painted with the brush passed in, not with the DC's pen.
    FrameRect(canvas.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .K..K. .KKKK. ......");
    RECT inner{2, 2, 4, 3};
    FillRect(canvas.dc, &inner, Gray());
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. .KggK. .KKKK. ......");
    // Left equals right, so the width is zero. The pixel at (3,2) is already grey, and a black
    // fill of even one column would show there.
    RECT empty{3, 2, 3, 3};
    FillRect(canvas.dc, &empty, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(3, 2), 0xC0C0C0u) << "an empty rectangle fills nothing";
}

TEST(GdiRaster, DrawingStaysInsideTheClipRegionAndFollowsTheOrigin)
{
    Canvas canvas(8, 6);
    // The clip is given in surface coordinates with exclusive right and bottom edges, so the first
    // rectangle covers columns 2 to 4 and rows 1 to 2. The DC's origin is at surface pixel (2,1),
    // which is why logical and surface positions differ below.
    Region clip(IRect{2, 1, 5, 3});
    clip.add(IRect{6, 4, 8, 6});
    HDC dc = win16::gdi::CreateSurfaceDC(&canvas.surface, 2, 1, clip, 0);
    RECT all{-10, -10, 20, 20};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(), "........ ..KKK... ..KKK... ........ ......KK ......KK");

    RECT box;
    // The box encloses both clip rectangles and is reported relative to the DC's origin: surface
    // (2,1) to (8,6) less (2,1) gives (0,0) to (6,5).
    EXPECT_EQ(GetClipBox(dc, &box), 3);  // COMPLEXREGION
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 5);

    // Logical (1,0) to (2,1) is the single surface pixel (3,1). The large fill that follows may
    // change that pixel and no other.
    EXPECT_EQ(IntersectClipRect(dc, 1, 0, 2, 1), 2);  // SIMPLEREGION
    FillRect(dc, &all, Gray());
    EXPECT_EQ(canvas.At(3, 1), 0xC0C0C0u);
    EXPECT_EQ(canvas.CountColor(0xC0C0C0), 1);

    // The window origin moves logical coordinates the other way.
    win16::gdi::ResetDCState(dc);
    SetWindowOrg(dc, 1, 1);
    // Logical (1,1) less the window origin (1,1) is device (0,0), which is surface pixel (2,1).
    // That pixel lies outside the one-pixel clip set earlier, so the write also shows that
    // ResetDCState dropped that clip.
    SetPixel(dc, 1, 1, RGB(255, 0, 0));
    // Surface pixels hold red in the high byte, as 0xRRGGBB, whereas a COLORREF holds red in the
    // low byte. GetPixel has to convert back.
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
    // Column 5 is the exclusive right edge of the filled rectangle, so it must not be reported as
    // dirty.
    EXPECT_FALSE(canvas.surface.dirty.contains(5, 6));
}

TEST(GdiRaster, InvertAndFocusRectanglesUndoThemselves)
{
    Canvas canvas(4, 3);
    RECT r{0, 0, 4, 3};
    // Only border pixels whose x + y is even are inverted: (0,0) and (2,0) in the top row, (3,1)
    // at the right. (1,1) has an even sum too but lies inside, so it stays white.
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
    // Blackening the top two rows gives the outline both black and white pixels to invert.
    FillRect(canvas.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    std::string before = canvas.Picture();
    SetROP2(canvas.dc, R2_NOT);
    // With a null brush the inside is not painted, so R2_NOT affects only the outline.
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 0, 0, 6, 5);
    // The outline turns white on the black rows and black on the white ones. Each corner must be
    // inverted exactly once; if two sides both drew it, it would keep its old colour.
    EXPECT_EQ(canvas.Picture(), "...... .KKKK. K....K K....K KKKKKK");
    Rectangle(canvas.dc, 0, 0, 6, 5);
    EXPECT_EQ(canvas.Picture(), before);
}

TEST(GdiRaster, DottedPenDrawsEveryOtherPixel)
{
    Canvas canvas(7, 1);
    HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(canvas.dc, dots);
    // In transparent mode the gaps between dots are left alone instead of being painted in the
    // background colour.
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
    // The ends of a row are found as its first and last pixels that are not white, so this works
    // only on a white canvas and with shapes that have no hollows. In a row of one pixel both ends
    // are the same pixel.
    for (int y = 0; y < c.surface.height; y++) {
        int first = -1, last = -1;
        for (int x = 0; x < c.surface.width; x++)
            if (c.At(x, y) != 0xFFFFFF) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // Rows above and below the shape have no pixels to check.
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
    // Even and odd sizes are both tried because their centres differ: an even shape has its centre
    // between two pixels. The canvas leaves a margin of one pixel on each side.
    for (int n : {4, 5, 8, 11}) {
        Canvas canvas(n + 2, n + 2);
        SelectObject(canvas.dc, Gray());
        Ellipse(canvas.dc, 1, 1, INT16(1 + n), INT16(1 + n));
        std::string picture = canvas.Picture();
        for (int y = 0; y < n + 2; y++)
            for (int x = 0; x < n + 2; x++) {
                // The shape covers columns 1 to n, so column x mirrors to n + 1 - x. For n = 4,
                // column 1 pairs with column 4 and the margins 0 and 5 pair with each other.
                EXPECT_EQ(canvas.At(x, y), canvas.At(n + 1 - x, y)) << x << "," << y << " " << picture;
                EXPECT_EQ(canvas.At(x, y), canvas.At(x, n + 1 - y)) << x << "," << y << " " << picture;
            }
        EXPECT_EQ(canvas.At(n / 2 + 1, n / 2 + 1), 0xC0C0C0u) << picture;
        // Only the top row and the right column of the margin are counted. The symmetry checks
        // above carry the result over to the bottom row and the left column.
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
    // The corners span 1 to 5 both ways, but the fill takes only pixels 1 to 4, four in each
    // direction.
    POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    Polygon(bare.dc, square, 4);
    EXPECT_EQ(bare.Picture(), "...... .KKKK. .KKKK. .KKKK. .KKKK. ......")
        << "without a pen the right and bottom edges stay out";
}

// Each case gives the colour drawn, the pixel expected on the surface and the reported colour
// count, which is -1 at 24 bits. Red 200 stays 0xC8 at 24 bits, becomes 0xFF at 4 bits and 0xCC at
// 8 bits.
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
        // Reducing a colour that the display can already show must not change it, or pixels would
        // drift each time they were drawn again.
        EXPECT_EQ(win16::gdi::ReduceColor(win16::gdi::ReduceColor(c.shown)), c.shown);
        // SetPixel has to arrive at the same reduced colour as the brush fill did.
        SetPixel(canvas.dc, 1, 0, c.drawn);
        EXPECT_EQ(canvas.At(1, 0), c.shown);
    }
}

TEST(GdiRaster, InvertingLightGreyGivesDarkGreyOnA16ColourDisplay)
{
    Canvas canvas(1, 1, 0xC0C0C0);
    SetDisplayBitsForTest(4);
    RECT r{0, 0, 1, 1};
    // Flipping all 24 bits of 0xC0C0C0 would give 0x3F3F3F. At a depth of 4 bits the result must
    // be the dark grey 0x808080 instead.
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
    // The memory DC holds a 1-bit bitmap at this point, yet the capability reports the depth of
    // the display.
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 24);
    DeleteDC(mem);
}

}  // namespace

// Lines and rectangles take shortcuts for solid one-pixel pens, R2_COPYPEN and a clip of one
// rectangle; drawn the general way instead, every case gives the same pixels and dirty region.
TEST(GdiRaster, ShortcutsDrawWhatTheGeneralWayDraws)
{
    struct Pen {
        INT16 style, width;
    };
    const Pen pens[] = {{PS_SOLID, 1}, {PS_SOLID, 0}, {PS_SOLID, 2}, {PS_SOLID, 3},
                        {PS_INSIDEFRAME, 1}, {PS_DOT, 1}, {PS_DASH, 1}, {PS_NULL, 1}};
    const INT16 rops[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, 15 /* R2_MERGEPEN */};
    // kNone selects nothing, so the DC keeps the brush it was created with, and FillRect is given
    // a system colour instead of a handle. kNull selects the stock brush that paints nothing.
    enum Brush { kSolid, kNull, kPattern, kNone };
    struct Shape {
        const char* what;  // R: Rectangle, L: MoveTo + LineTo, P: Polyline, F: FillRect
        // The coordinates include swapped corners, shapes one pixel wide or high, an empty
        // rectangle, lines in both directions and shapes that reach past the 32 x 24 surface.
        INT16 l, t, r, b;
    } shapes[] = {
        {"R", 4, 3, 20, 15},    {"R", 20, 15, 4, 3},   {"R", 5, 5, 6, 14},  {"R", 5, 5, 14, 6},
        {"R", 5, 5, 6, 6},      {"R", -3, -2, 9, 8},   {"R", 15, 10, 40, 30}, {"R", 0, 0, 32, 24},
        {"R", 9, 7, 9, 12},     {"L", 2, 4, 25, 4},    {"L", 25, 6, 2, 6},  {"L", 7, 1, 7, 22},
        {"L", 9, 22, 9, 1},     {"L", -5, 12, 40, 12}, {"L", 3, 2, 20, 17}, {"L", 30, 3, 30, 30},
        {"P", 2, 2, 20, 18},    {"F", 3, 3, 29, 21},   {"F", -4, 5, 12, 40},
    };
    // The first two clips are single rectangles, as the shortcuts require. The third leaves out
    // columns 10 to 21 of rows 8 to 15, so shapes crossing the middle are cut into pieces.
    struct Clip {
        const char* name;
        std::vector<IRect> rects;
    } clips[] = {
        {"whole", {{0, 0, 32, 24}}},
        {"a rectangle cutting the shapes", {{5, 4, 18, 14}}},
        {"a region with a hole", {{0, 0, 32, 8}, {0, 8, 10, 16}, {22, 8, 32, 16}, {0, 16, 32, 24}}},
    };
    // A pattern on the surface that XOR and merge change visibly.
    auto draw = [&](bool fast, int depth, const Clip& clip, const Shape& shape, const Pen& pen,
                    INT16 rop, Brush brushKind, Region* dirty) {
        // The shortcut switch and the display depth are global settings, so each run sets both
        // before it draws.
        win16::gdi::UseShortcutsForTest(fast);
        SetDisplayBitsForTest(depth);
        Surface surface;
        surface.width = 32;
        surface.height = 24;
        // Pixel i starts as i times a constant, cut to 24 bits, so neighbours differ. Reducing it
        // to the tested depth keeps the starting surface within the colours that the display can
        // show.
        for (int i = 0; i < 32 * 24; i++)
            surface.pixels.push_back(win16::gdi::ReduceToDepth(depth, (i * 0x2F1B37u) & 0xFFFFFF));
        Region region;
        for (const IRect& r : clip.rects)
            region.add(r);
        HDC dc = win16::gdi::CreateSurfaceDC(&surface, 0, 0, region, 0);
        HPEN hpen = CreatePen(pen.style, pen.width, RGB(200, 30, 90));
        // Bitmap rows are padded to 16 bits, so each row of eight 1-bit pixels takes two bytes of
        // the data.
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, "\x55\0\xAA\0\x55\0\xAA\0\x55\0\xAA\0\x55\0\xAA\0");
        HBRUSH hbrush = brushKind == kSolid     ? CreateSolidBrush(RGB(10, 120, 250))
                        : brushKind == kNull    ? HBRUSH(GetStockObject(NULL_BRUSH))
                        : brushKind == kPattern ? CreatePatternBrush(bits)
                                                : HBRUSH(0);
        SelectObject(dc, hpen);
        if (hbrush)
            SelectObject(dc, hbrush);
        SetROP2(dc, rop);
        switch (shape.what[0]) {
        case 'R':
            Rectangle(dc, shape.l, shape.t, shape.r, shape.b);
            break;
        case 'L':
            MoveTo(dc, shape.l, shape.t);
            LineTo(dc, shape.r, shape.b);
            break;
        case 'P': {
            // The path returns to its first point, so it traces all four sides in five points.
            // Polyline leaves out the last pixel of the path, but that is the starting pixel and
            // has already been drawn.
            POINT pts[] = {{shape.l, shape.t}, {shape.r, shape.t}, {shape.r, shape.b}, {shape.l, shape.b}, {shape.l, shape.t}};
            Polyline(dc, pts, 5);
            break;
        }
        default: {
            RECT r{shape.l, shape.t, shape.r, shape.b};
            // FillRect also takes a system colour index plus one in place of a brush; adding one
            // keeps index 0 distinct from a null handle.
            FillRect(dc, &r, hbrush ? hbrush : HBRUSH(COLOR_BTNFACE + 1));
        }
        }
        *dirty = surface.dirty;
        // The DC goes first, because the pen and brush are still selected into it and a selected
        // object can't be deleted.
        win16::gdi::DestroySurfaceDC(dc);
        DeleteObject(hpen);
        // Only the solid and pattern brushes were created here. The null brush is a stock object,
        // and kNone has no handle at all.
        if (brushKind == kSolid || brushKind == kPattern)
            DeleteObject(hbrush);
        DeleteObject(bits);
        return surface.pixels;
    };
    // Two depths, 3 clips, 19 shapes, 8 pens, 4 raster operations and 4 brushes make 14592
    // combinations, each drawn twice. ASSERT stops at the first mismatch, so a single fault
    // doesn't flood the output.
    for (int depth : {24, 4})
        for (const Clip& clip : clips)
            for (const Shape& shape : shapes)
                for (const Pen& pen : pens)
                    for (INT16 rop : rops)
                        for (Brush brush : {kSolid, kNull, kPattern, kNone}) {
                            Region fastDirty, generalDirty;
                            auto fast = draw(true, depth, clip, shape, pen, rop, brush, &fastDirty);
                            auto general = draw(false, depth, clip, shape, pen, rop, brush, &generalDirty);
                            ASSERT_EQ(fast, general)
                                << shape.what << " " << shape.l << "," << shape.t << "," << shape.r << "," << shape.b
                                << " pen " << pen.style << "/" << pen.width << " rop " << rop << " brush " << brush
                                << " at depth " << depth << ", clip " << clip.name;
                            // Only the bounding boxes are compared, so the two ways may build
                            // their dirty regions from different rectangles.
                            ASSERT_EQ(fastDirty.bounds(), generalDirty.bounds())
                                << shape.what << " " << shape.l << "," << shape.t << " pen " << pen.style << "/" << pen.width
                                << " rop " << rop << " brush " << brush << " clip " << clip.name;
                        }
    // Both settings outlive the test, so shortcuts and 24-bit depth are put back for whatever runs
    // next in the process.
    win16::gdi::UseShortcutsForTest(true);
    SetDisplayBitsForTest(24);
}

// Spans and columns of every length up to a few rounds of the widest store, at every offset
// from an aligned start, set exactly their own pixels.
TEST(GdiRaster, SpanAndColumnFillsSetExactlyTheirPixels)
{
    for (bool column : {true, false})
        for (int offset = 0; offset < 4; offset++)
            for (int n = 0; n <= 70; n++) {
                // A column is one pixel wide and n high; a span is n wide and three rows high, so
                // stepping by the stride is tested as well. With n = 0 nothing may be written.
                int h = column ? n : 3, span = column ? 1 : n;
                // The buffer has room on all sides of the largest fill: a span ends at most at
                // column 3 + 70 = 73 of 80, and a column ends in row 70 of 75.
                size_t stride = 80;
                std::vector<uint32_t> pixels(stride * 75, 0x123456), expected = pixels;
                // Starting in row 1 leaves a row in front, where a write before the start would
                // show up.
                uint32_t* at = pixels.data() + stride + offset;
                win16::gdi::FillCopy(at, span, h, stride, 0xABCDEF);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < span; x++)
                        expected[stride * size_t(1 + y) + size_t(offset + x)] = 0xABCDEF;
                ASSERT_EQ(pixels, expected) << (column ? "column" : "span") << " offset " << offset << " n " << n;
            }
    // A whole surface's fill, in longer rounds.
    for (size_t n : {0, 1, 5, 31, 32, 33, 63, 64, 65, 100, 1000, 1031}) {
        std::vector<uint32_t> pixels(1040, 0x123456), expected = pixels;
        // Three pixels in front of the span and at least six behind it (1040 - 3 - 1031) must keep
        // their old value, which exposes a store that runs over either end.
        win16::gdi::FillLongSpan(pixels.data() + 3, n, 0xFFFFFF);
        std::fill_n(expected.begin() + 3, n, 0xFFFFFFu);
        ASSERT_EQ(pixels, expected) << n;
    }
}
