// Painting through the window manager, read back from the composed screen: backgrounds, clipping
// by parents, siblings and children, update regions, exposure by moves, frames, and presents.
#include <gtest/gtest.h>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kNavy = 0x000080, kGreen = 0x00FF00,
                   kRed = 0xFF0000, kBlue = 0x0000FF;

class UserPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Black");
        MessageLog::RegisterClass("BlackRedraw", CS_HREDRAW | CS_VREDRAW);
        MessageLog::RegisterClass("Navy", 0, HBRUSH(COLOR_HIGHLIGHT + 1));
        MessageLog::RegisterClass("Green", 0, CreateSolidBrush(RGB(0, 255, 0)));
        MessageLog::RegisterClass("Red", 0, CreateSolidBrush(RGB(255, 0, 0)));
        MessageLog::RegisterClass("Blue", 0, CreateSolidBrush(RGB(0, 0, 255)));
        // Windows of class "Black" paint what they are asked to paint in black.
        log.On(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
            char cls[16];
            GetClassName(h, cls, sizeof cls);
            if (std::string(cls).rfind("Black", 0) != 0)
                return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            FillRect(dc, &ps.rcPaint, HBRUSH(GetStockObject(BLACK_BRUSH)));
            EndPaint(h, &ps);
            return true;
        });
    }

    HWND Make(const char* cls, DWORD style, int x, int y, int w, int h, HWND parent = 0)
    {
        return CreateWindow(cls, "", style | (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, INT16(x),
                            INT16(y), INT16(w), INT16(h), parent, 0, 0, nullptr);
    }

    TestDesktop desk;
    MessageLog log;
};

TEST_F(UserPaint, TheClassBackgroundErasesAndSystemColoursCount)
{
    Make("Navy", 0, 10, 10, 50, 50);
    Make("Red", 0, 100, 10, 50, 50);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(10, 10), kNavy);
    EXPECT_EQ(desk.Pixel(59, 59), kNavy);
    EXPECT_EQ(desk.Pixel(125, 30), kRed);
    EXPECT_NE(desk.Pixel(60, 60), kNavy);
}

TEST_F(UserPaint, ChildrenPaintAfterTheirParentAndClipChildrenSparesThem)
{
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        HWND p = Make("Black", clip, 100, 100, 200, 100);
        HWND c = Make("Green", 0, 20, 20, 40, 40, p);
        desk.Pump();
        EXPECT_EQ(desk.Pixel(125, 125), kGreen);
        EXPECT_EQ(desk.Pixel(110, 110), kBlack);
        log.Clear();
        InvalidateRect(p, nullptr, TRUE);
        UpdateWindow(p);
        EXPECT_EQ(log.Count(c, WM_PAINT), clip ? 0 : 1) << "clip " << clip;
        EXPECT_EQ(desk.Pixel(125, 125), kGreen);
        DestroyWindow(p);
    }
}

// A window two levels down, each level inside a border: it lies at the sum of the client
// origins above it, and is clipped to each ancestor's client area.
TEST_F(UserPaint, AGrandchildPaintsWithinEachAncestorsClientArea)
{
    HWND top = Make("Navy", WS_BORDER, 100, 100, 200, 150);
    HWND middle = Make("Black", WS_BORDER, 20, 30, 100, 80, top);  // client 122..219 x 132..209
    Make("Green", 0, 5, 6, 200, 200, middle);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(127, 138), kGreen) << "at 101 + 21 + 5, 101 + 31 + 6";
    EXPECT_EQ(desk.Pixel(126, 138), kBlack);
    EXPECT_EQ(desk.Pixel(127, 137), kBlack);
    EXPECT_EQ(desk.Pixel(219, 209), kGreen);
    EXPECT_EQ(desk.Pixel(222, 150), kNavy) << "cut at the right of the middle window";
    EXPECT_EQ(desk.Pixel(150, 212), kNavy) << "cut below it";
}

// A parent that clips a row of children paints around them where they are now, each time:
// after one of them moves, its old place is the parent's again and its new one stays its own.
TEST_F(UserPaint, AParentClipsItsChildrenWhereverTheyAre)
{
    HWND p = Make("Black", WS_CLIPCHILDREN, 0, 0, 400, 100);
    std::vector<HWND> row;
    for (int i = 0; i < 10; i++)
        row.push_back(Make("Green", 0, 10 + 30 * i, 10, 20, 20, p));
    desk.Pump();
    for (int round = 0; round < 2; round++) {
        InvalidateRect(p, nullptr, TRUE);
        UpdateWindow(p);
        EXPECT_EQ(desk.Pixel(15, 15), round == 0 ? kGreen : kBlack) << "round " << round;
        EXPECT_EQ(desk.Pixel(25 + 30 * 9, 15), kGreen);
        EXPECT_EQ(desk.Pixel(35, 15), kBlack) << "between two children";
        EXPECT_EQ(desk.Pixel(15, 65), round == 0 ? kBlack : kGreen) << "round " << round;
        MoveWindow(row[0], 10, 60, 20, 20, TRUE);
        desk.Pump();
    }
}

TEST_F(UserPaint, SiblingsAboveClipThoseBelow)
{
    HWND p = Make("Black", 0, 0, 0, 300, 300);
    HWND upper = Make("Red", WS_CLIPSIBLINGS, 10, 10, 50, 50, p);
    HWND lower = Make("Blue", WS_CLIPSIBLINGS, 40, 40, 50, 50, p);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(50, 50), kRed);
    EXPECT_EQ(desk.Pixel(80, 80), kBlue);
    InvalidateRect(lower, nullptr, TRUE);
    UpdateWindow(lower);
    EXPECT_EQ(desk.Pixel(50, 50), kRed);
    EXPECT_EQ(GetWindow(p, GW_CHILD), upper);
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(50, 50), kBlue);
    EXPECT_EQ(GetWindow(p, GW_CHILD), lower);
}

TEST_F(UserPaint, BeginPaintTellsTheUpdateRectangleAndWhetherToErase)
{
    HWND w = Make("Blue", 0, 0, 0, 100, 100);
    HWND plain = Make("Black", 0, 200, 0, 100, 100);
    desk.Pump();
    struct Case {
        HWND hwnd;
        BOOL erase;
        BOOL fErase;
    } cases[] = {{w, FALSE, FALSE}, {w, TRUE, FALSE}, {plain, TRUE, TRUE}};
    for (const Case& c : cases) {
        PAINTSTRUCT seen{};
        int paints = 0;
        MessageLog local;
        local.On(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
            paints++;
            BeginPaint(h, &seen);
            EndPaint(h, &seen);
            return true;
        });
        RECT r{10, 20, 30, 40}, u;
        InvalidateRect(c.hwnd, &r, c.erase);
        EXPECT_TRUE(GetUpdateRect(c.hwnd, &u, FALSE));
        EXPECT_EQ(u, r);
        desk.Pump();
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(seen.rcPaint, r);
        EXPECT_EQ(seen.fErase, c.fErase);
        EXPECT_FALSE(GetUpdateRect(c.hwnd, &u, FALSE));
    }
    MessageLog quiet;
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    desk.Pump();
    EXPECT_EQ(quiet.Count(w, WM_PAINT), 0);
}

TEST_F(UserPaint, MovingAChildRepaintsWhatItUncovered)
{
    HWND p = Make("Black", 0, 0, 0, 300, 100);
    HWND c = Make("Green", 0, 10, 10, 40, 40, p);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(20, 20), kGreen);
    MoveWindow(c, 100, 10, 40, 40, TRUE);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(20, 20), kBlack);
    EXPECT_EQ(desk.Pixel(110, 20), kGreen);
    ShowWindow(c, SW_HIDE);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(110, 20), kBlack);
}

// A window made smaller loses the pixels of what it no longer covers; made larger again, every
// window that shows in the new area paints it, the children of one that clips them out of its
// own painting too, whether or not its class repaints it whole on a change of size. The child
// at the left keeps its pixels and is not asked to paint.
TEST_F(UserPaint, AWindowGrownAgainHasItsChildrenPaintTheNewArea)
{
    struct Case { bool topLevel; const char* cls; } cases[] = {
        {true, "BlackRedraw"}, {true, "Black"}, {false, "BlackRedraw"}, {false, "Black"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topLevel ? "top-level " : "child ") + c.cls);
        HWND holder = c.topLevel ? 0 : Make("Blue", 0, 0, 0, 400, 300);
        HWND p = Make(c.cls, WS_CLIPCHILDREN, 100, 100, 200, 100, holder);
        HWND kept = Make("Green", 0, 10, 10, 40, 40, p);
        HWND lost = Make("Red", 0, 10, 60, 40, 30, p);
        HWND wide = Make("Green", 0, 60, 10, 120, 80, p);
        desk.Pump();
        ASSERT_EQ(desk.Pixel(120, 170), kRed);
        MoveWindow(p, 100, 100, 100, 50, TRUE);
        desk.Pump();
        log.Clear();
        MoveWindow(p, 100, 100, 200, 100, TRUE);
        desk.Pump();
        EXPECT_EQ(desk.Pixel(120, 170), kRed);
        EXPECT_EQ(desk.Pixel(149, 189), kRed);
        EXPECT_EQ(desk.Pixel(170, 120), kGreen);
        EXPECT_EQ(desk.Pixel(279, 189), kGreen);
        EXPECT_EQ(desk.Pixel(120, 120), kGreen);
        EXPECT_EQ(desk.Pixel(105, 195), kBlack);
        EXPECT_EQ(desk.Pixel(290, 120), kBlack);
        EXPECT_EQ(log.Count(kept, WM_PAINT), 0);
        EXPECT_EQ(log.Count(lost, WM_PAINT), 1);
        EXPECT_EQ(log.Count(wide, WM_PAINT), 1);
        DestroyWindow(holder ? holder : p);
    }
}

// A top-level window makes its pixels only when they are first drawn or shown: sized again and
// again before that, it shows at its last size, white where nothing painted it, and what its
// children painted.
TEST_F(UserPaint, AWindowSizedBeforeItsFirstPaintShowsWhiteWhereNothingPaintedIt)
{
    MessageLog::RegisterClass("Rec");
    HWND w = CreateWindow("Rec", "", WS_POPUP, 40, 40, 30, 20, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    MoveWindow(w, 40, 40, 300, 10, FALSE);
    MoveWindow(w, 40, 40, 160, 90, FALSE);
    Make("Green", 0, 100, 50, 40, 30, w);
    ShowWindow(w, SW_SHOWNA);
    desk.Pump();
    EXPECT_EQ(desk.Pixel(40, 40), kWhite);
    EXPECT_EQ(desk.Pixel(199, 129), kWhite);
    EXPECT_EQ(desk.Pixel(150, 100), kGreen);
    EXPECT_NE(desk.Pixel(200, 45), kWhite);   // beyond its last width
    EXPECT_NE(desk.Pixel(45, 130), kWhite);   // below its last height
}

TEST_F(UserPaint, CaptionsShowWhetherTheWindowIsActive)
{
    HWND w = Make("Blue", WS_CAPTION | WS_SYSMENU, 100, 100, 200, 100);
    desk.Pump();
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 198);
    EXPECT_EQ(client.bottom, 100 - 20 - 1);
    EXPECT_EQ(desk.Pixel(100, 150), kBlack);   // the border
    EXPECT_EQ(desk.Pixel(200, 100 + 10), kNavy);  // the caption, active
    EXPECT_EQ(desk.Pixel(150, 100 + 19), kBlack);  // the line under the caption
    EXPECT_EQ(desk.Pixel(150, 100 + 25), kBlue);   // the client area
    desk.ActivateOtherProgram();
    EXPECT_EQ(desk.Pixel(200, 100 + 10), kWhite);
    POINT p{150, 100 + 10};
    EXPECT_EQ(WindowFromPoint(p), w);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(150, 110)), HTCAPTION);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(105, 110)), HTSYSMENU);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(100, 150)), HTBORDER);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(150, 150)), HTCLIENT);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELONG(350, 150)), HTNOWHERE);
}

TEST_F(UserPaint, ChangesOfOneLoopIterationArePresentedOnce)
{
    HWND w = Make("Blue", 0, 0, 0, 100, 100);
    desk.Pump();
    log.On(WM_USER, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
        for (int i = 0; i < 3; i++) {
            InvalidateRect(h, nullptr, TRUE);
            UpdateWindow(h);
        }
        return true;
    });
    win16::SurfaceId s = desk.Backend().SurfaceAt(5, 5);
    int before = desk.Backend().Surface(s)->presents;
    PostMessage(w, WM_USER, 0, 0);
    desk.Pump();
    EXPECT_EQ(desk.Backend().Surface(s)->presents, before + 1);
}

}  // namespace
