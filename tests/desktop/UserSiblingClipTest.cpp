// Overlapping child windows, read back from the composed screen: a child keeps out of the
// siblings above it only when it has WS_CLIPSIBLINGS; without it siblings overlap in the order
// they paint, from the bottom of the z-order up, so that the one above still shows on top when
// both repaint. A group box round a radio button of a program's own is the everyday case.
#include <gtest/gtest.h>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;

class UserSiblingClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Black");
        MessageLog::RegisterClass("Red", 0, CreateSolidBrush(RGB(255, 0, 0)));
        MessageLog::RegisterClass("Blue", 0, CreateSolidBrush(RGB(0, 0, 255)));
        parent = CreateWindow("Black", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, nullptr);
    }

    HWND Child(const char* cls, DWORD style, int x, int y)
    {
        return CreateWindow(cls, "", style | WS_CHILD, INT16(x), INT16(y), 50, 50, parent, 0, 0,
                            nullptr);
    }

    TestDesktop desk;
    MessageLog log;
    HWND parent = 0;
};

// A red child above a blue one; they overlap in (40,40)-(60,60), the point (50,50).
struct OverlapCase {
    const char* what;
    DWORD upperStyle, lowerStyle;
    uint32_t afterLowerRepaints;  // the overlap once the lower one alone repainted
};

TEST_F(UserSiblingClip, TheLowerChildPaintsOverTheUpperOneOnlyWithoutTheStyle)
{
    const OverlapCase cases[] = {
        {"both clip", WS_CLIPSIBLINGS, WS_CLIPSIBLINGS, kRed},
        {"neither clips", 0, 0, kBlue},
        {"only the upper clips", WS_CLIPSIBLINGS, 0, kBlue},
        {"only the lower clips", 0, WS_CLIPSIBLINGS, kRed},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND upper = Child("Red", c.upperStyle | WS_VISIBLE, 10, 10);
        HWND lower = Child("Blue", c.lowerStyle | WS_VISIBLE, 40, 40);
        ASSERT_EQ(GetWindow(parent, GW_CHILD), upper);
        desk.Pump();
        EXPECT_EQ(desk.Pixel(50, 50), kRed) << "first picture";
        EXPECT_EQ(desk.Pixel(80, 80), kBlue);

        // Both invalid: the lower one paints first, the upper one over it.
        InvalidateRect(parent, nullptr, TRUE);
        desk.Pump();
        EXPECT_EQ(desk.Pixel(50, 50), kRed) << "parent repainted";
        InvalidateRect(parent, nullptr, TRUE);
        UpdateWindow(parent);
        EXPECT_EQ(desk.Pixel(50, 50), kRed) << "UpdateWindow of the parent";

        InvalidateRect(lower, nullptr, TRUE);
        UpdateWindow(lower);
        EXPECT_EQ(desk.Pixel(50, 50), c.afterLowerRepaints) << "the lower one alone repainted";
        EXPECT_EQ(desk.Pixel(20, 20), kRed);

        DestroyWindow(upper);
        DestroyWindow(lower);
        desk.Pump();
    }
}

// The window manager's own repaints (a sibling shown, moved, lowered) leave the one above on top
// even when the one below clips nothing.
TEST_F(UserSiblingClip, ShowingMovingOrLoweringAChildKeepsTheOneAboveOnTop)
{
    HWND upper = Child("Red", WS_VISIBLE, 10, 10);
    HWND lower = Child("Blue", 0, 40, 40);
    desk.Pump();
    ShowWindow(lower, SW_SHOWNA);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(50, 50), kRed) << "shown";
    EXPECT_EQ(desk.Pixel(80, 80), kBlue);

    SetWindowPos(lower, 0, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(50, 50), kRed) << "moved under it";
    EXPECT_EQ(desk.Pixel(35, 35), kRed);
    EXPECT_EQ(desk.Pixel(70, 70), kBlue);

    SetWindowPos(upper, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(50, 50), kBlue) << "the red one lowered";
    EXPECT_EQ(desk.Pixel(20, 20), kRed);
}

// A program makes a group box and then a radio button inside it: the box lies above the button
// in the z-order, yet neither has WS_CLIPSIBLINGS, so the button shows inside the frame, and a
// click on it reaches it through the box.
TEST_F(UserSiblingClip, AGroupBoxOfAProgramsOwnShowsTheRadioButtonInsideIt)
{
    MessageLog::RegisterClass("Form", 0, CreateSolidBrush(RGB(0, 0, 255)));
    HWND form = CreateWindow("Form", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, nullptr);
    HWND group = CreateWindow("BUTTON", "Group", BS_GROUPBOX | WS_CHILD | WS_VISIBLE, 10, 10, 200, 120,
                              form, HMENU(10), 0, nullptr);
    HWND radio = CreateWindow("BUTTON", "One", BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE, 20, 40,
                              120, 20, form, HMENU(11), 0, nullptr);
    ASSERT_TRUE(group && radio);
    ASSERT_EQ(GetWindow(form, GW_CHILD), group);
    desk.Pump();

    RECT r;
    GetWindowRect(radio, &r);
    int black = 0, blue = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            black += desk.Pixel(x, y) == kBlack;
            blue += desk.Pixel(x, y) == kBlue;
        }
    EXPECT_GT(black, 20) << "no ring or text of the radio button";
    EXPECT_EQ(blue, 0) << "the form shows through where the radio button is";
    EXPECT_EQ(desk.Pixel(100 + 10, 100 + 80), kBlack) << "no frame of the group box";

    InvalidateRect(form, nullptr, TRUE);
    desk.Pump();
    EXPECT_NE(desk.Pixel(r.left + 1, (r.top + r.bottom) / 2), kBlue) << "repainted under the box";

    desk.Click(r.left + 6, (r.top + r.bottom) / 2);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), 1) << "the click did not reach the button";
}

}  // namespace
