// The bar's own frame and caption strip, pixel by pixel.
#include "BarFixture.h"

namespace {

const uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0, kNavy = 0x000080;

class BarPaintTest : public BarTest {
protected:
    uint32_t At(int x, int y) { return desk.Pixel(BarRect().left + x, BarRect().top + y); }
    bool StripHasColour(uint32_t colour, int right)
    {
        for (int y = 4; y < 13; ++y)
            for (int x = 15; x < right; ++x)
                if (At(x, y) == colour)
                    return true;
        return false;
    }
};

TEST_F(BarPaintTest, FrameStripBoxesAndLines)
{
    WritePrp({});
    Start();
    ASSERT_EQ(::GetActiveWindow(), bar->m_hWnd);
    desk.Screenshot(desk.TempDir() + "/bar-active.png");
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(197, 131), kBlack);
    EXPECT_EQ(At(1, 1), kGrey);        // border band
    EXPECT_EQ(At(3, 60), kBlack);      // window-frame line at x = f - 1
    EXPECT_EQ(At(194, 60), kBlack);    // and at x = W - f
    EXPECT_EQ(At(100, 80), kGrey);     // button face
    // The strip (14, 4, 183, 14) in the active caption colour, between its separators.
    EXPECT_EQ(At(14, 8), kBlack);
    EXPECT_EQ(At(15, 4), kNavy);
    EXPECT_EQ(At(182, 12), kNavy);
    EXPECT_EQ(At(183, 8), kBlack);
    // The line under the strip at y = 13 from x = 4.
    EXPECT_EQ(At(4, 13), kBlack);
    EXPECT_EQ(At(100, 13), kBlack);
    EXPECT_EQ(At(193, 13), kBlack);
    EXPECT_EQ(At(100, 14), kGrey);
    // Menu box 117 stretched from 10 x 9 to the 10 x 10 square at (4, 4): its light-grey top
    // rows, the white bar with black ends.
    EXPECT_EQ(At(4, 4), kGrey);
    EXPECT_EQ(At(6, 9), kBlack);
    EXPECT_EQ(At(7, 9), kWhite);
    // Drop box 121 (up arrow) at (184, 4) while dropped down.
    EXPECT_EQ(At(186, 6), kBlack);
    EXPECT_EQ(At(184, 6), kGrey);
    // The title in the caption text colour.
    EXPECT_TRUE(StripHasColour(kWhite, 183));
}

TEST_F(BarPaintTest, InactiveColoursAndPulledUpArrow)
{
    WritePrp({});
    Start();
    desk.ActivateOtherProgram();
    ::SendMessage(bar->m_hWnd, WM_COMMAND, ID_PULLUP, 0);
    desk.Pump();
    EXPECT_EQ(BarRect().Height(), 17);
    EXPECT_EQ(At(15, 4), kWhite);      // inactive caption
    EXPECT_TRUE(StripHasColour(kBlack, 183));  // inactive caption text
    // Drop box 119 (down arrow): its first row is grey, the shaft starts in row 1.
    EXPECT_EQ(At(188, 6), kBlack);
    EXPECT_EQ(At(184, 6), kGrey);
    desk.Screenshot(desk.TempDir() + "/bar-inactive-pulled-up.png");
}

TEST_F(BarPaintTest, TitleOnlyWhereItFits)
{
    WritePrp({});
    WriteIni("[Skimbell]\nXButtons=1\n");
    Start();
    EXPECT_EQ(BarRect().Width(), 46);
    EXPECT_FALSE(StripHasColour(kWhite, 31));
}

TEST_F(BarPaintTest, LargeBitmapsAboveTwelvePixelsOfStrip)
{
    WritePrp({});
    Start();
    auto repaintWith = [&](INT16 s) {
        bar->m_nCaptionHeight = s;
        ::InvalidateRect(bar->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(bar->m_hWnd);
        desk.Pump();
    };
    // s = 13: bitmap 118's dark-grey shadow row reaches the square's row 8 (117 would put its
    // black row there).
    repaintWith(13);
    EXPECT_EQ(At(4 + 6, 4 + 8), 0x808080u);
    // s = 12: bitmap 117, whose shadow row lands on row 9 (118's row 9 is light grey).
    repaintWith(12);
    EXPECT_EQ(At(4 + 6, 4 + 9), 0x808080u);
}

}  // namespace
