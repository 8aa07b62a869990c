// Selection, deletion and description of GDI objects, and saved DC states.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "platform/common/Handles.h"

using namespace gditest;

namespace {

// Every check reads the previous selection from SelectObject's return value. The first two calls
// show that a new canvas DC starts with the stock black pen and white brush; the next two put
// those back and must return the created handles.
TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind)
{
    Canvas canvas(2, 2);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(canvas.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, blue), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), red);
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), blue);
    // The pen and brush have to be out of the DC by now, because DeleteObject refuses an object
    // that is still selected.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_EQ(SelectObject(canvas.dc, red), 0) << "a deleted handle is refused";
}

TEST(GdiObjects, SelectedObjectsAreNotDeletedAndStockObjectsNever)
{
    Canvas canvas(2, 2);
    // The count is taken before the pen is created, so the comparison at the end doesn't depend on
    // pens that already exist.
    int livePens = win16::LiveHandles(win16::HandleKind::Pen);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(win16::LiveHandles(win16::HandleKind::Pen), livePens);

    for (INT16 index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, 0);
        // The result is not checked. What counts is that the same handle still comes back and can
        // still be described.
        DeleteObject(stock);
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_GT(GetObject(stock, 0, nullptr), 0) << "stock object " << index << " still alive";
    }
}

TEST(GdiObjects, GetObjectDescribesBitmapsPensBrushesAndFonts)
{
    HBITMAP bm = CreateBitmap(10, 9, 1, 4, nullptr);
    BITMAP info{};
    EXPECT_EQ(GetObject(bm, sizeof info, &info), INT16(sizeof info));
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 9);
    EXPECT_EQ(info.bmBitsPixel, 4);
    EXPECT_EQ(info.bmPlanes, 1);
    // Ten pixels of 4 bits are 40 bits, or 5 bytes, and rows are padded to a 16-bit boundary,
    // which makes 6.
    EXPECT_EQ(info.bmWidthBytes, 6);
    DeleteObject(bm);

    HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 8, 7));
    LOGPEN lp{};
    GetObject(pen, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    DeleteObject(pen);

    LOGBRUSH lb{};
    GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));

    // A negative height asks for a character height instead of a cell height, so the sign has to
    // survive the round trip.
    HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Small Fonts");
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), INT16(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_STREQ(lf.lfFaceName, "Small Fonts");
    DeleteObject(font);
}

TEST(GdiObjects, RestoreDCPutsBackObjectsAndAttributes)
{
    Canvas canvas(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SetTextColor(canvas.dc, RGB(1, 1, 1));
    INT16 level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, pen);
    SetTextColor(canvas.dc, RGB(2, 2, 2));
    SetBkMode(canvas.dc, TRANSPARENT);
    // -1 means the most recently saved state, here level 1. The pen, text colour and background
    // mode set since then are all undone.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 1, 1));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    // Selecting the black pen returns whatever was selected before, so getting the black pen back
    // proves that the restore had already replaced the red one.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen)) << "no longer selected once the state is gone";
    EXPECT_FALSE(RestoreDC(canvas.dc, -1)) << "nothing saved";
}

TEST(GdiObjects, MemoryDCHoldsOneBitmapAtATime)
{
    Canvas canvas(2, 2);
    HDC a = CreateCompatibleDC(canvas.dc);
    HDC b = CreateCompatibleDC(canvas.dc);
    HBITMAP bm = CreateCompatibleBitmap(canvas.dc, 4, 4);
    // The default bitmap is kept because selecting it again is how the test takes bm out of the DC
    // before deleting it.
    HGDIOBJ old = SelectObject(a, bm);
    EXPECT_NE(old, 0) << "the default 1 x 1 bitmap";
    BITMAP info{};
    GetObject(old, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(SelectObject(b, bm), 0) << "already in another DC";
    EXPECT_FALSE(DeleteObject(bm));
    SelectObject(a, old);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_EQ(SelectObject(canvas.dc, old), 0) << "a window DC takes no bitmap";
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_FALSE(DeleteDC(canvas.dc)) << "a window's DC is released, not deleted";
}

TEST(GdiObjects, CompatibleBitmapOfAFreshMemoryDCIsMonochrome)
{
    Canvas canvas(2, 2);
    HDC mem = CreateCompatibleDC(canvas.dc);
    BITMAP info{};
    // A new memory DC holds a 1-bit bitmap, and a compatible bitmap copies the format of the DC it
    // is given. The window DC below therefore yields 24 bits for the same call.
    HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HBITMAP color = CreateCompatibleBitmap(canvas.dc, 8, 8);
    GetObject(color, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 24);
    DeleteDC(mem);
    DeleteObject(mono);
    DeleteObject(color);
}

}  // namespace
