// What a window hears of a change of its position, size, order or visibility: WM_GETMINMAXINFO
// (the sizes it may take), WM_WINDOWPOSCHANGING (where it may adjust or refuse the change),
// WM_NCCALCSIZE with its parameters, and WM_WINDOWPOSCHANGED, whose default processing sends
// WM_MOVE and WM_SIZE.
#include <gtest/gtest.h>

#include <string>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

constexpr UINT kSeen = WM_USER + 1;  // flags of a WINDOWPOS, re-sent for the log

const std::initializer_list<UINT> kPositionMessages = {
    WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE,
};

std::string Describe(const WINDOWPOS& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.cx) + "x" +
           std::to_string(p.cy) + " flags " + std::to_string(p.flags);
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

class UserWindowPos : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Rec");
        log.On(WM_WINDOWPOSCHANGING, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
            auto* p = LParamToPtr<WINDOWPOS>(l);
            changing.push_back(Describe(*p));
            if (adjust)
                adjust(p);
            return false;
        });
        log.On(WM_WINDOWPOSCHANGED, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
            changed.push_back(Describe(*LParamToPtr<WINDOWPOS>(l)));
            return !defaultChanged;
        });
    }

    HWND Make(DWORD style, int x = 100, int y = 80, int w = 200, int h = 120, HWND parent = 0)
    {
        return CreateWindow("Rec", "", style, INT16(x), INT16(y), INT16(w), INT16(h), parent, 0, 0,
                            nullptr);
    }
    RECT Rect(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    void Clear()
    {
        log.Clear();
        changing.clear();
        changed.clear();
    }

    TestDesktop desk;
    MessageLog log;
    std::vector<std::string> changing, changed;
    std::function<void(WINDOWPOS*)> adjust;
    bool defaultChanged = true;
};

// Each call as the window hears it: what is asked (the present values where the call leaves
// them, and what it would not change marked so), then what was done, with the flags of what
// stayed as it was (0x0800 the client's size, 0x1000 its place).
TEST_F(UserWindowPos, EachChangeIsToldBeforeAndAfter)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    Make(WS_POPUP | WS_VISIBLE, 400, 80);  // above w
    desk.Pump();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<Expected> sequence;
        std::vector<std::string> asked, done;
    } cases[] = {
        {"move and size", [&] { MoveWindow(w, 120, 90, 250, 150, TRUE); },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_NCCALCSIZE, TRUE), Msg(w, WM_WINDOWPOSCHANGED),
          Msg(w, WM_MOVE, 0, MAKELONG(120, 90)), Msg(w, WM_SIZE, SIZE_RESTORED, MAKELONG(250, 150))},
         {"120,90 250x150 flags 20"}, {"120,90 250x150 flags 20"}},
        {"size only", [&] { MoveWindow(w, 120, 90, 260, 150, TRUE); },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_NCCALCSIZE, TRUE), Msg(w, WM_WINDOWPOSCHANGED),
          Msg(w, WM_SIZE, SIZE_RESTORED, MAKELONG(260, 150))},
         {"120,90 260x150 flags 22"}, {"120,90 260x150 flags 4118"}},
        {"move only, by SetWindowPos with another size ignored", [&] {
             SetWindowPos(w, 0, 130, 95, 1, 1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_WINDOWPOSCHANGED), Msg(w, WM_MOVE, 0, MAKELONG(130, 95))},
         {"130,95 260x150 flags 21"}, {"130,95 260x150 flags 2069"}},
        {"nothing to change: asked, never done", [&] { MoveWindow(w, 130, 95, 260, 150, TRUE); },
         {Msg(w, WM_WINDOWPOSCHANGING)}, {"130,95 260x150 flags 23"}, {}},
        {"hidden", [&] { ShowWindow(w, SW_HIDE); },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_WINDOWPOSCHANGED)},
         {"130,95 260x150 flags 151"}, {"130,95 260x150 flags 6295"}},
        {"shown", [&] { ShowWindow(w, SW_SHOWNA); },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_WINDOWPOSCHANGED)},
         {"130,95 260x150 flags 87"}, {"130,95 260x150 flags 6231"}},
        {"put above the other", [&] {
             SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         },
         {Msg(w, WM_WINDOWPOSCHANGING), Msg(w, WM_WINDOWPOSCHANGED)},
         {"130,95 260x150 flags 19"}, {"130,95 260x150 flags 6163"}},
        {"put above the other again: already there", [&] {
             SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         },
         {Msg(w, WM_WINDOWPOSCHANGING)}, {"130,95 260x150 flags 19"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        c.call();
        ExpectSequence(log.Only(kPositionMessages), c.sequence, c.what);
        EXPECT_EQ(changing, c.asked);
        EXPECT_EQ(changed, c.done);
    }
}

// A top-level window asked to stay where it is, without SWP_NOACTIVATE, is asked and activated
// all the same; with it, or as a child, it is only asked.
TEST_F(UserWindowPos, AChangeToWhereTheWindowIsStillActivates)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 80, 200, 120);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 400, 80, 200, 120);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w);
    desk.Pump();
    ASSERT_EQ(GetActiveWindow(), other);

    Clear();
    SetWindowPos(w, 0, 100, 80, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(child, 0, 10, 10, 50, 50, SWP_NOZORDER);
    EXPECT_EQ(GetActiveWindow(), other);
    ExpectSequence(log.Only(kPositionMessages),
                   {Msg(w, WM_WINDOWPOSCHANGING), Msg(child, WM_WINDOWPOSCHANGING)}, "only asked");

    Clear();
    SetWindowPos(w, 0, 100, 80, 200, 120, SWP_NOZORDER);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(changing.size(), 1u);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(log.Count(w, WM_ACTIVATE), 1);
}

// In WM_WINDOWPOSCHANGING the window changes the values, or refuses a part of the change by its
// flag; refused whole, nothing happens and nothing is told after.
TEST_F(UserWindowPos, TheWindowAdjustsOrRefusesTheChange)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    desk.Pump();
    struct Case {
        const char* what;
        std::function<void(WINDOWPOS*)> adjust;
        RECT after;
        std::vector<Expected> sequence;
    } cases[] = {
        {"made wider", [](WINDOWPOS* p) { p->cx = 300; }, RECT{170, 110, 470, 250},
         {Msg(w, WM_MOVE, 0, MAKELONG(170, 110)), Msg(w, WM_SIZE, SIZE_RESTORED, MAKELONG(300, 140))}},
        {"kept in place", [](WINDOWPOS* p) { p->flags |= SWP_NOMOVE; }, RECT{150, 100, 410, 240},
         {Msg(w, WM_SIZE, SIZE_RESTORED, MAKELONG(260, 140))}},
        {"refused", [](WINDOWPOS* p) { p->flags |= SWP_NOMOVE | SWP_NOSIZE; }, RECT{150, 100, 400, 230}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adjust = nullptr;
        MoveWindow(w, 150, 100, 250, 130, TRUE);
        Clear();
        adjust = c.adjust;
        MoveWindow(w, 170, 110, 260, 140, TRUE);
        ExpectSequence(log.Only({WM_MOVE, WM_SIZE}), c.sequence, c.what);
        EXPECT_EQ(Describe(Rect(w)), Describe(c.after));
        EXPECT_EQ(changed.size(), c.sequence.empty() ? 0u : 1u);
    }
}

// WM_MOVE and WM_SIZE are the default processing of WM_WINDOWPOSCHANGED: a window that takes
// it itself moves all the same, and hears no more.
TEST_F(UserWindowPos, MoveAndSizeComeFromTheDefaultProcessingOfChanged)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    defaultChanged = false;
    Clear();
    MoveWindow(w, 10, 20, 30, 40, TRUE);
    EXPECT_EQ(log.Count(w, WM_MOVE), 0);
    EXPECT_EQ(log.Count(w, WM_SIZE), 0);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(Describe(Rect(w)), Describe(RECT{10, 20, 40, 60}));
}

// A change of size sends WM_NCCALCSIZE with wParam TRUE: the new window rectangle to be made the
// client rectangle, the old window and client rectangles, and the change itself. What the window
// answers in rgrc[0] is its client area.
TEST_F(UserWindowPos, NcCalcSizeOfAResizeCarriesTheOldAndNewRectangles)
{
    HWND holder = Make(WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
    HWND c = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 100, 50, holder);
    std::string seen;
    log.On(WM_NCCALCSIZE, [&](HWND h, UINT, WPARAM wParam, LPARAM l, LRESULT* r) {
        if (h != c || !wParam)
            return false;
        auto* p = LParamToPtr<NCCALCSIZE_PARAMS>(l);
        seen = Describe(p->rgrc[0]) + " " + Describe(p->rgrc[1]) + " " + Describe(p->rgrc[2]) +
               " " + Describe(*p->lppos);
        p->rgrc[0] = RECT{INT16(p->rgrc[0].left + 10), INT16(p->rgrc[0].top + 5),
                          INT16(p->rgrc[0].right - 10), INT16(p->rgrc[0].bottom - 5)};
        *r = 0;
        return true;
    });
    Clear();
    MoveWindow(c, 40, 50, 120, 60, TRUE);
    EXPECT_EQ(seen, "(40,50,160,110) (20,30,120,80) (21,31,119,79) 40,50 120x60 flags 20");
    RECT client;
    GetClientRect(c, &client);
    EXPECT_EQ(Describe(client), Describe(RECT{0, 0, 100, 50}));
    POINT origin{0, 0};
    MapWindowPoints(c, holder, &origin, 1);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 55);
    ExpectSequence(log.Only({WM_MOVE, WM_SIZE}), {
        Msg(c, WM_MOVE, 0, MAKELONG(50, 55)), Msg(c, WM_SIZE, SIZE_RESTORED, MAKELONG(100, 50)),
    }, "client moved and sized");
}

// WM_GETMINMAXINFO is the first message of an overlapped window and of one with a sizing frame,
// and such a window is held to the sizes it says, when it is made and whenever its size
// changes; other popups and children are not asked and not held.
TEST_F(UserWindowPos, OverlappedAndSizingWindowsKeepToTheirTrackSizes)
{
    MINMAXINFO defaults{};
    log.On(WM_GETMINMAXINFO, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
        auto* mmi = LParamToPtr<MINMAXINFO>(l);
        defaults = *mmi;
        mmi->ptMinTrackSize = POINT{150, 100};
        mmi->ptMaxTrackSize = POINT{400, 300};
        return true;
    });
    HWND holder = Make(WS_POPUP, 0, 0, 600, 400);
    struct Case {
        const char* what;
        DWORD style;
        bool held;
        HWND parent;
    } cases[] = {
        {"overlapped", WS_OVERLAPPED | WS_SYSMENU, true, 0},
        {"popup with a sizing frame", WS_POPUP | WS_THICKFRAME, true, 0},
        {"child with a sizing frame", WS_CHILD | WS_THICKFRAME, true, holder},
        {"plain popup", WS_POPUP | WS_BORDER, false, 0},
        {"plain child", WS_CHILD, false, holder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        HWND w = Make(c.style, 10, 10, 50, 50, c.parent);
        ASSERT_TRUE(w);
        ASSERT_FALSE(log.Seen().empty());
        EXPECT_EQ(log.Seen()[0].msg, UINT(c.held ? WM_GETMINMAXINFO : WM_NCCREATE));
        RECT r = Rect(w);
        EXPECT_EQ(r.right - r.left, c.held ? 150 : 50);
        EXPECT_EQ(r.bottom - r.top, c.held ? 100 : 50);
        MoveWindow(w, 10, 10, 1000, 20, TRUE);
        r = Rect(w);
        EXPECT_EQ(r.right - r.left, c.held ? 400 : 1000);
        EXPECT_EQ(r.bottom - r.top, c.held ? 100 : 20);
        DestroyWindow(w);
    }
    // The defaults: an overlapped window keeps room for its caption; maximized, the frame lies
    // just off the 1024 x 768 screen.
    Clear();
    DestroyWindow(Make(WS_OVERLAPPED | WS_THICKFRAME, 10, 10, 300, 200));
    EXPECT_EQ(defaults.ptMinTrackSize.x, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(defaults.ptMinTrackSize.y, GetSystemMetrics(SM_CYMINTRACK));
    int f = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(defaults.ptMaxSize.x, 1024 + 2 * f);
    EXPECT_EQ(defaults.ptMaxSize.y, 768 + 2 * f);
    EXPECT_EQ(defaults.ptMaxPosition.x, -f);
    EXPECT_EQ(defaults.ptMaxTrackSize.x, 1024 + 2 * f);
}

// A move or resize that the host made is told like any other; only where the window changes it
// (here, held to its least size) is the host asked for the window's own rectangle.
TEST_F(UserWindowPos, AHostsChangeIsToldAndHeldToo)
{
    log.On(WM_GETMINMAXINFO, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
        LParamToPtr<MINMAXINFO>(l)->ptMinTrackSize = POINT{150, 100};
        return true;
    });
    struct Case {
        const char* what;
        DWORD style;
        RECT window, host;
    } cases[] = {
        {"plain popup", WS_POPUP, RECT{120, 90, 170, 140}, RECT{100, 80, 300, 200}},
        {"sizing frame", WS_POPUP | WS_THICKFRAME, RECT{120, 90, 270, 190}, RECT{120, 90, 270, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = Make(c.style | WS_VISIBLE, 100, 80, 200, 120);
        desk.Pump();
        Clear();
        win16::HostEvent ev;
        ev.kind = win16::HostEventKind::Moved;
        ev.surface = desk.Backend().SurfaceAt(150, 100);
        ev.x = 120;
        ev.y = 90;
        ev.width = ev.height = 50;
        desk.Backend().Inject(ev);
        desk.Pump();
        EXPECT_EQ(changing.size(), 1u);
        EXPECT_EQ(changed.size(), 1u);
        EXPECT_EQ(Describe(Rect(w)), Describe(c.window));
        const win16::SurfaceDesc& d = desk.Backend().Surface(ev.surface)->desc;
        EXPECT_EQ(Describe(RECT{INT16(d.x), INT16(d.y), INT16(d.x + d.width), INT16(d.y + d.height)}),
                  Describe(c.host));
        DestroyWindow(w);
    }
}

// The move and size loops ask every window at their start, the bar-like popup without a frame
// too, and the outline stops at the sizes it gives.
TEST_F(UserWindowPos, TheSizeLoopStopsAtTheTrackSizes)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 80, 200, 120);
    log.On(WM_NCHITTEST, [&](HWND h, UINT, WPARAM, LPARAM l, LRESULT* r) {
        *r = INT16(LOWORD(l)) >= Rect(h).right - 4 ? HTRIGHT : HTCLIENT;
        return true;
    });
    log.On(WM_GETMINMAXINFO, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
        auto* mmi = LParamToPtr<MINMAXINFO>(l);
        mmi->ptMinTrackSize = POINT{120, 50};
        mmi->ptMaxTrackSize = POINT{260, 300};
        return true;
    });
    desk.Pump();
    struct Case {
        int dx, width;
    } cases[] = {{-150, 120}, {250, 260}, {-20, 240}};
    for (const Case& c : cases) {
        Clear();
        RECT r = Rect(w);
        desk.Drag(r.right - 2, r.top + 60, r.right - 2 + c.dx, r.top + 60);
        desk.Advance(1000);
        EXPECT_EQ(log.Count(w, WM_GETMINMAXINFO), 1) << c.dx;
        EXPECT_EQ(Rect(w).right - Rect(w).left, c.width) << c.dx;
        ExpectSequence(log.Only({WM_SIZE}), {Msg(w, WM_SIZE, SIZE_RESTORED, MAKELONG(c.width, 120))},
                       "one WM_SIZE at the end");
    }
}

// Maximized, a window takes the size and place it gives; minimized and restored it hears of the
// change of state as of any other, WM_SIZE coming from the default processing.
TEST_F(UserWindowPos, MaximizingAndMinimizingGoThroughTheSameMessages)
{
    log.On(WM_GETMINMAXINFO, [&](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
        auto* mmi = LParamToPtr<MINMAXINFO>(l);
        mmi->ptMaxSize = POINT{500, 400};
        mmi->ptMaxPosition = POINT{30, 20};
        return true;
    });
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200);
    Clear();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_EQ(Describe(Rect(w)), Describe(RECT{30, 20, 530, 420}));
    auto sized = log.Only({WM_WINDOWPOSCHANGED, WM_SIZE});
    ASSERT_EQ(sized.size(), 2u) << MessageLog::Describe(log.Seen());
    EXPECT_EQ(sized[1].wParam, SIZE_MAXIMIZED);

    for (INT16 cmd : {SW_MINIMIZE, SW_RESTORE}) {
        Clear();
        ShowWindow(w, cmd);
        auto seen = log.Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE});
        ASSERT_EQ(seen.size(), 3u) << MessageLog::Describe(log.Seen());
        EXPECT_EQ(seen[0].msg, UINT(WM_WINDOWPOSCHANGING));
        EXPECT_EQ(seen[1].msg, UINT(WM_WINDOWPOSCHANGED));
        EXPECT_EQ(seen[2].wParam, cmd == SW_MINIMIZE ? SIZE_MINIMIZED : SIZE_MAXIMIZED);
    }
}

}  // namespace
