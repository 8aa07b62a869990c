// Clicks and the keyboard focus under X11 without a window manager, when another program of
// the platform appears while the user works in the bar.
//
// The help viewer that the bar starts from its menu shows at once; a click on the menu box
// right after must open the menu again (it is a new click, not the second half of a double
// click with the click that opened the menu before), and the menu must get the keys.
#include <gtest/gtest.h>

#include <unistd.h>


#include "SkimbellE2e.h"

using namespace e2e;

namespace {

std::string FocusWindow(Harness& h)
{
    std::string out;
    h.Run({"xdotool", "getwindowfocus"}, &out, 5000);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool IsOverrideRedirect(Harness& h, const std::string& window)
{
    std::string out;
    h.Run({"xwininfo", "-id", window}, &out, 5000);
    return out.find("Override Redirect State: yes") != std::string::npos;
}

// Help from the bar's menu starts the viewer; the menu box clicked at once opens the menu
// again (a popup menu, not the question that a double click on the box asks), and its
// underlined letter chooses Close, which asks whether to quit.
TEST(FocusRace, MenuOpenedJustAfterTheHelpViewerAppearsGetsTheKeys)
{
    Harness h;
    E2E_REQUIRE(h);
    Bar bar(h);
    REQUIRE_BAR(bar);
    bar.WritePrp(EmptyPrp());
    bar.WriteIni("X=100\r\nY=80\r\nXButtons=3\r\nYButtons=2\r\n");
    ASSERT_TRUE(bar.Start(100, 80, 122, 94)) << bar.Output();

    h.Click(100 + 6, 80 + 6);
    ASSERT_FALSE(bar.WaitOtherWindow().empty()) << "no menu";
    h.Key("h");
    std::string help = h.WaitWindowNamed("SKIMBELL.HLP - Help");
    ASSERT_FALSE(help.empty()) << "no help viewer; " << bar.Output();
    ASSERT_TRUE(bar.OnlyBarLeft()) << "the menu stayed open after Help";

    h.Click(100 + 6, 80 + 6);
    std::string menu = bar.WaitOtherWindow();
    ASSERT_FALSE(menu.empty()) << "the click on the menu box opened nothing";
    EXPECT_TRUE(IsOverrideRedirect(h, menu)) << "the click opened a window that is no menu";
    usleep(300 * 1000);
    EXPECT_EQ(FocusWindow(h), bar.Window()) << "the X focus is not on the bar that was clicked";
    h.Key("c");
    std::string question = bar.WaitOtherWindow(menu, 3000);
    EXPECT_FALSE(question.empty()) << "the menu did not get the key: Close was not chosen";
    h.Screenshot("focus-race");
    EXPECT_TRUE(Harness::WaitUntil([&] {
        for (const std::string& w : h.WindowsOf(bar.Pid()))
            if (w == menu)
                return false;
        return true;
    }, 3000)) << "the menu stayed open";
    if (!question.empty()) {
        h.Key("n");
        EXPECT_TRUE(bar.OnlyBarLeft()) << "No to the question left a window";
    }
}

}  // namespace
