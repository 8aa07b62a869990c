// Another program's window dragged across the bar: the X server repaints what it uncovers from
// the bar's own picture, kept on the server, so the bar is not woken at all, and the bar looks
// as it did before once the window has gone past (with openbox and without).
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "SkimbellE2e.h"

using namespace e2e;

namespace {

class SkimbellExpose : public ::testing::TestWithParam<bool> {};

long Wakeups(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

bool SamePixels(const Image& a, const Image& b, const Geometry& g)
{
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// A bar at (50, 50) of ten buttons, each with an icon of one colour: 198 x 132 on the screen.
void WriteTenButtons(Harness& h, Bar& bar)
{
    bar.WriteIni("X=50\nY=50\n");
    std::vector<PrpButton> buttons;
    for (int i = 0; i < 10; ++i) {
        std::string icon = h.Dir() + "/icon" + std::to_string(i) + ".ico";
        h.WriteFile(icon, SolidIcon(1 + i));
        buttons.push_back({"Z:\\bin\\true", "", DosPath(icon), "", 0, 1, 16});
    }
    bar.WritePrp(PrpBytes(buttons));
}

TEST_P(SkimbellExpose, AWindowDraggedAcrossTheBarCostsItNothing)
{
    const bool windowManager = GetParam();
    Harness h(windowManager ? Harness::WithWindowManager() : Harness::Options{});
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    std::string program = h.CopyProgram("E2EPROG.EXE");
    ASSERT_FALSE(program.empty());
    WriteTenButtons(h, bar);
    ASSERT_TRUE(bar.Start(50, 50, 198, 132)) << bar.Output();
    Geometry g = bar.Where();

    pid_t other = h.Start({program, "400 60 120 120"});
    std::string window;
    ASSERT_TRUE(Harness::WaitUntil([&] {
        std::string found;
        if (h.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(other)}, &found) != 0)
            return false;
        std::istringstream(found) >> window;
        return !window.empty();
    }, 5000)) << "the other program shows no window";
    // Let the bar settle from the other window's arrival (it is no longer active).
    long settled = -1;
    ASSERT_TRUE(Harness::WaitUntil([&] {
        long now = Wakeups(bar.Pid());
        bool same = now == settled;
        settled = now;
        return same;
    }, 5000));

    Image before = h.Screenshot(windowManager ? "bar-openbox" : "bar");
    long start = Wakeups(bar.Pid());
    for (int i = 0; i <= 40; ++i)
        ASSERT_EQ(h.Run({"xdotool", "windowmove", window, std::to_string(400 - i * 10),
                         std::to_string(60 + (i % 10) * 12)}), 0);
    h.Screenshot(windowManager ? "covered-openbox" : "covered");
    ASSERT_EQ(h.Run({"xdotool", "windowmove", window, "600", "500"}), 0);
    Image after;
    bool restored = Harness::WaitUntil([&] {
        after = h.Screenshot(windowManager ? "uncovered-openbox" : "uncovered");
        return SamePixels(before, after, g);
    }, 5000);
    long woken = Wakeups(bar.Pid()) - start;
    EXPECT_TRUE(restored) << "the bar's picture is not whole again after the window went past";
    EXPECT_LT(woken, 5) << "the bar woke for exposures of its window";
}

INSTANTIATE_TEST_SUITE_P(X11, SkimbellExpose, ::testing::Values(false, true),
                         WindowManagerName);

// The bar comes on the screen with its whole picture, buttons and icons included: the server
// shows no blank window first, and no picture that builds up as its buttons paint.
TEST(SkimbellFirstPicture, TheBarAppearsWhole)
{
    Harness h;
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    WriteTenButtons(h, bar);
    // The first start makes the icons' images from their files; the second is the one watched.
    ASSERT_TRUE(bar.Start(50, 50, 198, 132)) << bar.Output();
    kill(bar.Pid(), SIGTERM);
    ASSERT_TRUE(bar.Exited());

    e2e::Piped watch = h.StartPiped({Harness::BinPath("first-picture")});
    std::string line;
    ASSERT_TRUE(h.ReadLine(watch, "watching", &line));
    ASSERT_TRUE(bar.Start(50, 50, 198, 132)) << bar.Output();
    ASSERT_TRUE(h.ReadLine(watch, "differs ", &line, 10000));
    EXPECT_EQ(line, "differs 0") << "the bar's first picture on the screen was not its whole picture";
    h.Screenshot("first-picture");
}

}  // namespace
