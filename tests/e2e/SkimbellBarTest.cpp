// SKIMBELL.EXE's bar as a user meets it under Xvfb: where it comes up and how it is painted,
// resized by its frame, moved by its strip, pulled up and dropped down with the keys, closed
// from its menu, what it leaves in SKIMBELL.INI, and the times of the user's acts in it that it
// tells the window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "SkimbellE2e.h"

using namespace e2e;

namespace {

// Outline, frame, strip and face of a bar at (x, y) of w x h, active.
void ExpectBarPicture(const Image& shot, int x, int y, int w, int h)
{
    ASSERT_FALSE(shot.pixels.empty()) << "no screenshot";
    EXPECT_EQ(shot.At(x, y), kBlack);
    EXPECT_EQ(shot.At(x + w - 1, y + h - 1), kBlack);
    EXPECT_EQ(shot.At(x + w / 2, y), kBlack);
    EXPECT_EQ(shot.At(x, y + h / 2), kBlack);
    // Left of the centred title.
    EXPECT_EQ(shot.At(x + kFrame + kStrip + 6, y + kFrame + kStrip / 2), kActiveCaption) << "strip";
    EXPECT_EQ(shot.At(x + w / 2, y + kFrame + kStrip - 1), kBlack) << "line under the strip";
    if (h > kFrame * 2 + kStrip + 10) {
        EXPECT_TRUE(AllPixels(shot, x + kFrame + 2, y + kFrame + kStrip + 2, w - 2 * kFrame - 4, 10, kFace))
            << "button area";
    }
    // Nothing of the bar outside its rectangle.
    EXPECT_EQ(shot.At(x + w, y + h / 2), kBlack);
    EXPECT_EQ(shot.At(x + w + 2, y + h + 2), kBlack);
}

// No settings file: the defaults put a 5 x 3 bar at (50, 50). Its right frame dragged 50 pixels
// out snaps to 6 columns; dragged by its strip it moves; closed from its menu with Yes it writes
// where it was and how large.
TEST(SkimbellBar, DefaultBarIsResizedMovedAndClosedFromItsMenu)
{
    Harness h;
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    bar.WritePrp(EmptyPrp());
    ASSERT_TRUE(bar.Start(50, 50, 198, 132)) << "no 198x132 bar at (50,50); " << bar.Output();
    Image shot;
    Harness::WaitUntil([&] {
        shot = h.Screenshot("default");
        return shot.At(50 + 20, 50 + 8) == kActiveCaption;
    }, 5000);
    ExpectBarPicture(shot, 50, 50, 198, 132);

    // The right frame is the last f pixels; 50 more pixels are 6 cells (2f + 6 * 38 = 236).
    Drag(h, 50 + 196, 50 + 60, 50 + 196 + 50, 50 + 60);
    EXPECT_TRUE(bar.WaitGeometry(50, 50, 236, 132)) << bar.Where().width << "x" << bar.Where().height;
    ExpectBarPicture(h.Screenshot("resized"), 50, 50, 236, 132);

    Drag(h, 50 + 100, 50 + 8, 50 + 100 + 100, 50 + 8 + 60);
    EXPECT_TRUE(bar.WaitGeometry(150, 110, 236, 132)) << bar.Where().x << "," << bar.Where().y;
    ExpectBarPicture(h.Screenshot("moved"), 150, 110, 236, 132);

    // The menu opens with its left edge under the menu box's lower-left corner.
    h.Click(150 + 6, 110 + 6);
    std::string menu = bar.WaitOtherWindow();
    ASSERT_FALSE(menu.empty()) << "no menu";
    Geometry m = h.WindowGeometry(menu);
    EXPECT_EQ(m.x, 150 + kFrame - 1);
    EXPECT_EQ(m.y, 110 + kStrip + kFrame - 1);
    h.Screenshot("menu");
    h.Key("c");
    ASSERT_FALSE(bar.WaitOtherWindow(menu).empty()) << "no question after Close";
    h.Screenshot("quit-question");
    EXPECT_FALSE(bar.Exited(300)) << "closed before the answer";
    h.Key("Return");
    ASSERT_TRUE(bar.Exited(5000)) << "the bar did not end after Yes";

    std::string ini = bar.Ini();
    EXPECT_EQ(IniValue(ini, "X"), "150") << ini;
    EXPECT_EQ(IniValue(ini, "Y"), "110");
    EXPECT_EQ(IniValue(ini, "XButtons"), "6");
    EXPECT_EQ(IniValue(ini, "YButtons"), "3");
    EXPECT_EQ(IniValue(ini, "SaveSettings"), "1");
    EXPECT_EQ(IniValue(ini, "OnTop"), "0");
    EXPECT_EQ(IniValue(ini, "Captionize"), "0");
    EXPECT_EQ(IniValue(ini, "DropDown"), "0");
}

// The bar starts on the libraries it is linked with alone (the C library, and Xlib with what
// Xlib needs where Xlib is not linked in): libSM and libICE, FreeType, libpng and libXRes are
// opened by the features that use them, and none of those runs at a start without a session
// manager and without buttons. Its cursors, made as the pointer comes onto it and its menu,
// bring no library either (Xlib's own way of making them opens libXcursor, libXrender and
// libXfixes).
TEST(SkimbellBar, StartsOnTheLibrariesItIsLinkedWithAlone)
{
    Harness h;
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    ASSERT_TRUE(bar.StartEmpty());
    h.MouseMove(150, 150);
    h.Click(106, 86);  // the menu box: the bar has handled the moves onto it once the menu is up
    ASSERT_FALSE(bar.WaitOtherWindow().empty()) << "no menu";
    auto baseName = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    std::set<std::string> mapped;
    std::string program;
    std::istringstream maps(Harness::ReadFile("/proc/" + std::to_string(bar.Pid()) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        std::string path = line.substr(slash);
        if (baseName(path) == "SKIMBELL.EXE")
            program = path;
        else if (line.find(".so", slash) != std::string::npos)
            mapped.insert(baseName(path));
    }
    ASSERT_FALSE(program.empty()) << "the program is not mapped";
    // ldd names every library the loader maps for the program, those the libraries need too.
    std::string needs;
    ASSERT_EQ(h.Run({"ldd", program}, &needs), 0);
    std::set<std::string> allowed;
    std::istringstream lines(needs);
    for (std::string line; std::getline(lines, line);) {
        // "libc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x...)", or the loader's own path
        size_t arrow = line.find("=> ");
        std::string path = line.substr(arrow == std::string::npos ? line.find_first_not_of(" \t") : arrow + 3);
        path = path.substr(0, path.find(' '));
        if (!path.empty() && path[0] == '/') {
            std::error_code ec;
            allowed.insert(baseName(std::filesystem::canonical(path, ec).string()));
        }
    }
    EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                            [](const std::string& l) { return l.rfind("libc.so", 0) == 0; }))
        << needs;
    for (const std::string& library : mapped)
        EXPECT_TRUE(allowed.count(library)) << library << " is mapped at the start";
    h.Key("Escape");
}

// A settings file places a 3 x 2 bar; Page Up pulls it up to its strip and Page Down drops it
// down; with saving switched off, closing writes only SaveSettings, while Shift with a double
// click on the menu box writes everything and leaves the bar open.
TEST(SkimbellBar, SettingsPlaceTheBarAndTheKeysPullItUpAndDown)
{
    Harness h;
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    bar.WritePrp(EmptyPrp());
    bar.WriteIni("X=100\r\nY=80\r\nXButtons=3\r\nYButtons=2\r\nSaveSettings=0\r\n");
    ASSERT_TRUE(bar.Start(100, 80, 122, 94)) << "no 122x94 bar at (100,80); " << bar.Output();
    h.Click(100 + 60, 80 + 50);  // the bar has the keyboard once it was clicked
    ExpectBarPicture(h.Screenshot("placed"), 100, 80, 122, 94);

    h.Key("Prior");
    EXPECT_TRUE(bar.WaitGeometry(100, 80, 122, 17)) << bar.Where().height;
    Image up = h.Screenshot("pulled-up");
    EXPECT_EQ(up.At(100, 80 + 16), kBlack) << "outline at the bottom";
    EXPECT_EQ(up.At(100 + 20, 80 + 8), kActiveCaption);
    EXPECT_EQ(up.At(160, 80 + 20), kBlack) << "the buttons' area is gone";
    h.Key("Prior");
    EXPECT_TRUE(bar.WaitGeometry(100, 80, 122, 17, 500));
    h.Key("Next");
    EXPECT_TRUE(bar.WaitGeometry(100, 80, 122, 94)) << bar.Where().height;
    ExpectBarPicture(h.Screenshot("dropped-down"), 100, 80, 122, 94);

    // A forced write: all keys, the position as it is, saving still off.
    Drag(h, 100 + 60, 80 + 8, 100 + 60 + 40, 80 + 8 + 30);
    ASSERT_TRUE(bar.WaitGeometry(140, 110, 122, 94));
    DoubleClick(h, 140 + 6, 110 + 6, true);
    EXPECT_TRUE(Harness::WaitUntil([&] { return IniValue(bar.Ini(), "X") == "140"; }, 5000)) << bar.Ini();
    EXPECT_EQ(IniValue(bar.Ini(), "Y"), "110");
    EXPECT_EQ(IniValue(bar.Ini(), "OnTop"), "0");
    EXPECT_EQ(IniValue(bar.Ini(), "SaveSettings"), "0");
    EXPECT_FALSE(bar.Exited(500)) << "Shift and a double click closed the bar";
    EXPECT_TRUE(bar.OnlyBarLeft(1000)) << "a question came up";

    // Closed without saving: the position in the file stays where the forced write put it.
    Drag(h, 140 + 60, 110 + 8, 140 + 60 + 50, 110 + 8);
    ASSERT_TRUE(bar.WaitGeometry(190, 110, 122, 94));
    DoubleClick(h, 190 + 6, 110 + 6);
    ASSERT_FALSE(bar.WaitOtherWindow().empty()) << "no question after the double click";
    h.Key("Return");
    ASSERT_TRUE(bar.Exited(5000));
    EXPECT_EQ(IniValue(bar.Ini(), "X"), "140") << bar.Ini();
    EXPECT_EQ(IniValue(bar.Ini(), "SaveSettings"), "0");
}

// Under a window manager the bar is where its settings put it, without decoration; with
// DropDown set it pulls up when another program takes the activation and drops down again when
// its strip is clicked.
TEST(SkimbellBar, UnderOpenboxItDropsDownWhenActivated)
{
    Harness h(Harness::WithWindowManager());
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    bar.WritePrp(EmptyPrp());
    bar.WriteIni("X=100\r\nY=80\r\nXButtons=3\r\nYButtons=2\r\nDropDown=1\r\n");
    ASSERT_TRUE(bar.Start(100, 80, 122, 94)) << "not at (100,80) 122x94 under openbox: " << bar.Where().x << ","
                                             << bar.Where().y << " " << bar.Where().width << "x"
                                             << bar.Where().height;
    EXPECT_NE(h.Property(bar.Window(), "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos)
        << h.Property(bar.Window(), "_NET_FRAME_EXTENTS");
    h.Click(100 + 60, 80 + 50);
    EXPECT_TRUE(Harness::WaitUntil([&] { return h.ActiveWindow() == bar.Window(); }, 5000));
    ExpectBarPicture(h.Screenshot("openbox"), 100, 80, 122, 94);

    Piped other = h.StartPiped({Harness::BinPath("x11probe")});
    h.Send(other, "create normal 500 400 100 100 Elsewhere");
    h.Send(other, "fill 1 FFFFFF");
    h.Send(other, "show 1 1");
    std::string otherWindow = h.WaitWindowNamed("Elsewhere");
    ASSERT_FALSE(otherWindow.empty()) << "x11probe showed no window";
    h.Activate(otherWindow);
    EXPECT_TRUE(bar.WaitGeometry(100, 80, 122, 17)) << "not pulled up: " << bar.Where().height;
    h.Screenshot("openbox-deactivated");

    h.Click(100 + 60, 80 + 8);
    EXPECT_TRUE(bar.WaitGeometry(100, 80, 122, 94)) << "not dropped down: " << bar.Where().height;
    ExpectBarPicture(h.Screenshot("openbox-activated"), 100, 80, 122, 94);
}

// The bar is no task: out of the taskbar and the pager and on every workspace, as an ordinary
// window still, with its icon for the switchers; the question its Close asks is an ordinary dialog of the task. With a window
// manager and without, since without one the properties are all a later one has to go by.
class BarOnTheDesktop : public testing::TestWithParam<bool> {};

TEST_P(BarOnTheDesktop, SkipsTaskbarAndPagerAndStaysOnEveryWorkspace)
{
    Harness h(GetParam() ? Harness::WithWindowManager() : Harness::Options{});
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    ASSERT_TRUE(bar.StartEmpty()) << bar.Output();
    std::string state = h.Property(bar.Window(), "_NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << state;
    EXPECT_NE(h.Property(bar.Window(), "_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos)
        << h.Property(bar.Window(), "_NET_WM_DESKTOP");
    EXPECT_NE(h.Property(bar.Window(), "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos)
        << h.Property(bar.Window(), "_NET_WM_WINDOW_TYPE");
    // The task switcher's picture: the bar's class icon, 32 x 32, opaque where its mask draws.
    WmIcon icon = NetWmIcon(h, bar.Window());
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.pixels, 32u * 32u);
    EXPECT_GT(icon.opaque, 100u);
    EXPECT_LT(icon.opaque, 32u * 32u) << "the mask leaves nothing transparent";

    h.Click(100 + 6, 80 + 6);
    std::string menu = bar.WaitOtherWindow();
    ASSERT_FALSE(menu.empty()) << "no menu";
    h.Key("c");
    std::string question = bar.WaitOtherWindow(menu);
    ASSERT_FALSE(question.empty()) << "no question after Close";
    h.Screenshot(GetParam() ? "close-question-openbox" : "close-question");
    EXPECT_EQ(h.Property(question, "_NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
    EXPECT_EQ(h.Property(question, "_NET_WM_DESKTOP").find("4294967295"), std::string::npos);
    h.Key("Return");
    EXPECT_TRUE(bar.Exited(5000)) << "the bar did not end after Yes";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, BarOnTheDesktop, testing::Bool(),
                         WindowManagerName);

// A window's _NET_WM_USER_TIME, 0 when it is unset.
unsigned long UserTime(Harness& h, const std::string& window)
{
    std::string value = h.Property(window, "_NET_WM_USER_TIME");
    size_t at = value.find("= ");
    return at == std::string::npos ? 0 : std::stoul(value.substr(at + 2));
}

// The window manager learns when the user last acted in the bar: nothing before the first
// input (a fresh bar takes the keyboard), then the time of each press in it, and a window the
// bar shows later carries the time of the press that led to it. With a window manager and
// without.
class BarUserTime : public testing::TestWithParam<bool> {};

TEST_P(BarUserTime, FollowsThePressesInTheProgram)
{
    Harness h(GetParam() ? Harness::WithWindowManager() : Harness::Options{});
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    ASSERT_TRUE(bar.StartEmpty()) << bar.Output();
    EXPECT_NE(h.Property(bar.Window(), "_NET_WM_USER_TIME").find("not found"), std::string::npos)
        << "a bar nobody has touched tells of a user's act: " << h.Property(bar.Window(), "_NET_WM_USER_TIME");

    h.Click(bar.CellX(4, 3), bar.CellY(4, 3));  // an empty cell
    unsigned long clicked = 0;
    ASSERT_TRUE(Harness::WaitUntil([&] { return (clicked = UserTime(h, bar.Window())) != 0; }, 5000))
        << "no user time after a click in the bar";

    h.Click(100 + 6, 80 + 6);
    std::string menu = bar.WaitOtherWindow();
    ASSERT_FALSE(menu.empty()) << "no menu";
    h.Key("c");
    std::string question = bar.WaitOtherWindow(menu);
    ASSERT_FALSE(question.empty()) << "no question after Close";
    unsigned long asked = UserTime(h, question);
    EXPECT_GT(asked, clicked) << "the question does not carry the time of the key that asked for it";
    EXPECT_EQ(UserTime(h, bar.Window()), asked) << "the key pressed in the bar did not move its time on";
    h.Screenshot(GetParam() ? "user-time-question-openbox" : "user-time-question");
    h.Key("Return");
    EXPECT_TRUE(bar.Exited(5000)) << "the bar did not end after Yes";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, BarUserTime, testing::Bool(),
                         WindowManagerName);

}  // namespace
