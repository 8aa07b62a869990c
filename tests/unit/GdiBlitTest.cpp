// BitBlt and StretchBlt: raster operations, stretching rules, mono/colour conversion, and
// bitmaps from the program's resources.
#include <gtest/gtest.h>

#include <vector>

#include "GdiTestSupport.h"
#include "platform/gdi/Raster.h"
#include "platform/kernel/Resources.h"

using namespace gditest;

namespace {

// A memory DC holding a bitmap made of the given pixels.
struct Source {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    Source(HDC like, int w, int h, const std::vector<uint32_t>& pixels, int bits = 24)
    {
        dc = CreateCompatibleDC(like);
        bitmap = win16::gdi::CreateBitmapFromPixels(w, h, bits, pixels.data());
        old = SelectObject(dc, bitmap);
    }
    ~Source()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(GdiBlit, EnlargingRepeatsRowsByAnExactMapping)
{
    Canvas canvas(10, 10);
    std::vector<uint32_t> pixels(10 * 9);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 10; x++)
            pixels[size_t(y) * 10 + x] = uint32_t(y * 0x111111);
    Source src(canvas.dc, 10, 9, pixels);
    SetStretchBltMode(canvas.dc, BLACKONWHITE);
    StretchBlt(canvas.dc, 0, 0, 10, 10, src.dc, 0, 0, 10, 9, SRCCOPY);
    // Destination row d shows source row d * 9 / 10: the first row is the one repeated.
    const int expected[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(canvas.At(x, y), uint32_t(expected[y] * 0x111111)) << x << "," << y;
}

TEST(GdiBlit, ShrinkingBlackOnWhiteKeepsOnePixelBlackLines)
{
    std::vector<uint32_t> pixels(100, 0xFFFFFF);
    for (int i = 0; i < 10; i++) {
        pixels[5 * 10 + size_t(i)] = 0;  // row 5
        pixels[size_t(i) * 10 + 3] = 0;  // column 3
    }
    struct Case {
        INT16 mode;
        const char* picture;
    } cases[] = {
        {BLACKONWHITE, ".K... .K... KKKKK .K... .K..."},
        {COLORONCOLOR, "..... ..... ..... ..... ....."},
        {WHITEONBLACK, "..... ..... ..... ..... ....."},
    };
    for (const Case& c : cases) {
        Canvas canvas(5, 5);
        Source src(canvas.dc, 10, 10, pixels);
        SetStretchBltMode(canvas.dc, c.mode);
        StretchBlt(canvas.dc, 0, 0, 5, 5, src.dc, 0, 0, 10, 10, SRCCOPY);
        EXPECT_EQ(canvas.Picture(), c.picture) << "mode " << c.mode;
    }
}

TEST(GdiBlit, RasterOperationsCombineSourceDestinationAndPattern)
{
    struct Case {
        DWORD rop;
        uint32_t result;
    } cases[] = {
        {SRCCOPY, 0xFF00FF},   {SRCAND, 0x0000FF},    {SRCPAINT, 0xFFFFFF},
        {SRCINVERT, 0xFFFF00}, {NOTSRCCOPY, 0x00FF00}, {BLACKNESS, 0x000000},
        {WHITENESS, 0xFFFFFF}, {PATCOPY, 0xFF0000},   {DSTINVERT, 0xFF0000},
        {PATINVERT, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Canvas canvas(2, 1, 0x00FFFF);
        Source src(canvas.dc, 1, 1, {0xFF00FF});
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(canvas.dc, red);
        BitBlt(canvas.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop);
        EXPECT_EQ(canvas.At(0, 0), c.result) << std::hex << c.rop;
        EXPECT_EQ(canvas.At(1, 0), 0x00FFFFu);
        SelectObject(canvas.dc, old);
        DeleteObject(red);
    }
}

TEST(GdiBlit, MonochromeAndColourConvertByTextAndBackgroundColours)
{
    Canvas canvas(2, 1);
    Source mono(canvas.dc, 2, 1, {0x000000, 0xFFFFFF}, 1);
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    BitBlt(canvas.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.Picture(), "RB");

    // Into monochrome: the source's background colour becomes white, everything else black.
    Source color(canvas.dc, 2, 1, {0x00FF00, 0x0000FF});
    SetBkColor(color.dc, RGB(0, 0, 255));
    HDC maskDc = CreateCompatibleDC(canvas.dc);
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    BitBlt(maskDc, 0, 0, 2, 1, color.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(255, 255, 255));
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(GdiBlit, SourceOutsideItsBitmapLeavesTheDestinationAlone)
{
    Canvas canvas(4, 1);
    Source src(canvas.dc, 2, 1, {0, 0});
    BitBlt(canvas.dc, 0, 0, 4, 1, src.dc, -1, 0, SRCCOPY);
    EXPECT_EQ(canvas.Picture(), ".KK.");
}

TEST(GdiBlit, OverlappingCopyOnOneSurfaceMovesThePicture)
{
    Canvas canvas(1, 4);
    SetPixel(canvas.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(canvas.dc, 0, 1, RGB(255, 0, 0));
    BitBlt(canvas.dc, 0, 1, 1, 3, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.Picture(), "K K R .");
}

TEST(GdiBlit, LoadBitmapReadsTheProgramsResources)
{
    static const uint32_t logo[] = {0xC0C0C0, 0xFF0000};
    static const win16res::Bitmap bitmaps[] = {
        {{0, "LOGO"}, 2, 1, 4, logo},
        {{117, nullptr}, 1, 1, 4, logo + 1},
    };
    win16res::Table table{};
    table.bitmaps = bitmaps;
    table.bitmapCount = 2;
    win16::SetResourcesForTest(&table);

    Canvas canvas(2, 1);
    HBITMAP bm = LoadBitmap(0, "Logo");
    ASSERT_NE(bm, 0);
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 4);
    HDC mem = CreateCompatibleDC(canvas.dc);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(canvas.dc, 0, 0, 2, 1, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.Picture(), "gR");
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);

    HBITMAP byNumber = LoadBitmap(0, MAKEINTRESOURCE(117));
    EXPECT_NE(byNumber, 0);
    DeleteObject(byNumber);
    EXPECT_EQ(LoadBitmap(0, "NONE"), 0);
    win16::SetResourcesForTest(nullptr);
}

}  // namespace

// A stretch that takes one source pixel for each (enlarging, or COLORONCOLOR) copies them
// straight, and so does a copy between DCs of one kind; drawn the general way instead, every
// case gives the same pixels.
TEST(GdiBlit, StretchShortcutDrawsWhatTheGeneralWayDraws)
{
    std::vector<uint32_t> colour(7 * 5), mono(7 * 5);
    for (size_t i = 0; i < colour.size(); i++) {
        colour[i] = uint32_t(i * 0x0B1D2F) & 0xFFFFFF;
        mono[i] = (i * 7 / 3) % 2 ? 0xFFFFFF : 0;
    }
    struct Case {
        INT16 x, y, w, h, sx, sy, sw, sh;
    } cases[] = {
        {1, 2, 20, 14, 0, 0, 7, 5},   {3, 1, -20, 14, 0, 0, 7, 5},  {3, 1, 20, -14, 0, 0, 7, 5},
        {0, 0, 15, 11, -2, -1, 7, 5}, {2, 2, 18, 9, 3, 2, 6, 5},    {-6, -4, 30, 20, 0, 0, 7, 5},
        {1, 1, 7, 3, 0, 0, 7, 5},     {1, 1, 4, 12, 0, 0, 7, 5},    {0, 0, 21, 15, 0, 0, -7, 5},
        {3, 2, 7, 5, 0, 0, 7, 5},     {-2, 9, 7, 5, 1, -1, 7, 5},  // the same size: a BitBlt
    };
    for (INT16 mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR})
        for (bool monoSource : {false, true})
            for (bool cut : {false, true})
                for (const Case& c : cases) {
                    std::vector<uint32_t> pictures[2];
                    for (bool fast : {true, false}) {
                        win16::gdi::UseShortcutsForTest(fast);
                        Canvas canvas(24, 18, 0xC0C0C0);
                        if (cut)
                            win16::gdi::SetSurfaceDCClip(canvas.dc, Region(IRect{4, 3, 15, 12}));
                        Source src(canvas.dc, 7, 5, monoSource ? mono : colour, monoSource ? 1 : 24);
                        SetStretchBltMode(canvas.dc, mode);
                        SetTextColor(canvas.dc, RGB(200, 0, 0));
                        StretchBlt(canvas.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
                        pictures[fast] = canvas.surface.pixels;
                    }
                    EXPECT_EQ(pictures[true], pictures[false])
                        << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy << " "
                        << c.sw << "x" << c.sh << " mode " << mode << (monoSource ? " mono" : "") << (cut ? " cut" : "");
                }
    win16::gdi::UseShortcutsForTest(true);
}
