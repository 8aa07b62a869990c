// The click that opens a popup menu from a menu box, and the click after the menu closed: once
// the menu loop has taken what followed the opening click (a choice, a key), a quick second
// click on the box opens the menu again instead of making a double click with the first.
#include "UiTestSupport.h"
#include "platform/user/MenuTrack.h"

namespace {

using uitest::Commands;
using uitest::Logged;

class UiMenuClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = uitest::CreateRecorder("Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        ASSERT_TRUE(owner);
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 106, "&New");
        AppendMenu(menu, MF_STRING, 103, "&Close");
        win16::user::SetPopupMenuObserver([this](const win16::user::PopupMenuOpen&) { ++opened; });
        uitest::CurrentHook() = [this](HWND h, UINT msg, WPARAM, LPARAM l, LRESULT*) {
            if (h == owner && msg == WM_LBUTTONDOWN && LOWORD(l) < 20 && HIWORD(l) < 20) {
                TrackPopupMenu(menu, 0, 0, 20, 0, owner, nullptr);
                return true;
            }
            return false;
        };
        desk.Pump();
        uitest::Log().clear();
    }
    void TearDown() override
    {
        win16::user::SetPopupMenuObserver(nullptr);
        uitest::CurrentHook() = nullptr;
        DestroyMenu(menu);
    }

    TestDesktop desk;
    HWND owner = 0;
    HMENU menu = 0;
    int opened = 0;
};

struct Closing {
    const char* how;
    std::function<void(TestDesktop&)> open;  // opens the menu from the box and closes it
    std::vector<UINT> commands;
};

TEST_F(UiMenuClick, AClickRightAfterTheMenuClosedOpensItAgain)
{
    const Closing cases[] = {
        {"Escape",
         [](TestDesktop& d) {
             d.WhenIdle([&d] { d.Key(VK_ESCAPE); });
             d.Click(10, 10);
         },
         {}},
        {"the underlined letter",
         [](TestDesktop& d) {
             d.WhenIdle([&d] { d.Key('N'); });
             d.Click(10, 10);
         },
         {106}},
        {"a drag from the box onto an item", [](TestDesktop& d) { d.Drag(10, 10, 30, 20 + 8); }, {106}},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.how);
        opened = 0;
        uitest::Log().clear();
        c.open(desk);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(Commands(owner), c.commands);

        desk.WhenIdle([this] { desk.Key(VK_ESCAPE); });
        desk.Click(10, 10);
        EXPECT_EQ(opened, 2) << "the second click did not open the menu";
        EXPECT_TRUE(Logged(WM_LBUTTONDBLCLK, owner).empty());
        EXPECT_EQ(Logged(WM_LBUTTONDOWN, owner).size(), 2u);
        desk.Advance(1000);  // the next case's first click is a click of its own
    }
}

}  // namespace
