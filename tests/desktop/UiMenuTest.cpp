// Menus: the menu objects and their resources, and TrackPopupMenu on the screen: where it opens,
// choosing with the pointer, the keyboard and the underlined letters, closing without a choice,
// and the press that closes it going on to the window under the pointer.
#include "UiTestSupport.h"
#include "platform/common/Handles.h"
#include "platform/user/MenuTrack.h"

namespace {

using uitest::Center;
using uitest::Commands;
using uitest::Logged;

// Skimbell's menu, as its resources hold it.
TEST(UiMenuObjects, LoadMenuBuildsThePopupFromTheResource)
{
    TestDesktop desk;
    HMENU menu = LoadMenu(uitest::Instance(), "SKIMBELL");
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetMenuItemID(menu, 0), UINT(-1));
    const UINT ids[] = {106, 102, 107, 0, 105, 0, 100, 57670, 0, 103};
    ASSERT_EQ(GetMenuItemCount(popup), 10);
    for (INT16 i = 0; i < 10; ++i)
        EXPECT_EQ(GetMenuItemID(popup, i), ids[i]) << i;
    char text[32];
    EXPECT_EQ(GetMenuString(popup, 57670, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "&Help");
    EXPECT_EQ(GetMenuString(popup, 2, text, 4, MF_BYPOSITION), 3);
    EXPECT_STREQ(text, "&Op");
    EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT((10 << 8) | MF_POPUP));
    EXPECT_EQ(LoadMenu(uitest::Instance(), "NOSUCHMENU"), 0);

    const int live = win16::LiveHandles(win16::HandleKind::Menu);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(win16::LiveHandles(win16::HandleKind::Menu), live - 2);
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST(UiMenuObjects, StatesChangeAndAnswerTheOldState)
{
    TestDesktop desk;
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, "&One");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 2, "&Two");
    HMENU outer = CreateMenu();
    AppendMenu(outer, MF_POPUP, popup, "&File");

    EXPECT_EQ(EnableMenuItem(outer, 2, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(popup, 2, MF_BYCOMMAND), UINT(MF_ENABLED));
    EXPECT_EQ(CheckMenuItem(popup, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(outer, 1, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(popup, 99, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(popup, 7, MF_BYPOSITION), UINT(-1));
    EXPECT_EQ(GetSubMenu(outer, 0), popup);
    EXPECT_EQ(GetSubMenu(popup, 0), 0);
    EXPECT_TRUE(DestroyMenu(outer));
    EXPECT_EQ(GetMenuItemCount(popup), -1);  // destroyed with its menu
}

class UiPopupMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = uitest::CreateRecorder("Owner", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500);
        ASSERT_TRUE(owner);
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 106, "&New");
        AppendMenu(menu, MF_STRING, 102, "Size to &Buttons");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 107, "&Options...");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 105, "&Run...");
        win16::user::SetPopupMenuObserver([this](const win16::user::PopupMenuOpen& o) { open = o; });
        desk.Pump();
        uitest::Log().clear();
    }
    void TearDown() override
    {
        win16::user::SetPopupMenuObserver(nullptr);
        uitest::CurrentHook() = nullptr;
        DestroyMenu(menu);
    }

    POINT ItemCenter(int pos)
    {
        RECT r{};
        EXPECT_TRUE(win16::user::GetPopupMenuItemRect(open.popup, pos, &r));
        return Center(r);
    }

    // Opens the menu at (x, y) and runs `step` once it waits for the user.
    void Track(int x, int y, std::function<void()> step)
    {
        desk.WhenIdle(std::move(step));
        EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, INT16(x), INT16(y), 0, owner, nullptr));
        desk.Pump();
    }

    TestDesktop desk;
    HWND owner = 0;
    HMENU menu = 0;
    win16::user::PopupMenuOpen open{};
};

TEST_F(UiPopupMenu, OpensAtThePointAfterInitMenuPopup)
{
    bool visible = false;
    Track(120, 90, [&] {
        visible = IsWindowVisible(open.popup);
        uitest::Picture(desk, "menu.png");
        desk.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(open.rect.left, 120);
    EXPECT_EQ(open.rect.top, 90);
    ASSERT_FALSE(Logged(WM_INITMENUPOPUP, owner).empty());
    EXPECT_EQ(Logged(WM_INITMENUPOPUP, owner)[0].wParam, menu);
    EXPECT_FALSE(IsWindow(open.popup));
    EXPECT_TRUE(Commands(owner).empty());
}

TEST_F(UiPopupMenu, MovesOntoTheScreenAtItsEdge)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    Track(sw - 5, sh - 5, [&] { desk.Key(VK_ESCAPE); });
    EXPECT_EQ(open.rect.right, sw);
    EXPECT_EQ(open.rect.bottom, sh);
}

TEST_F(UiPopupMenu, ClickingAnItemPostsItsCommand)
{
    Track(100, 100, [&] {
        POINT p = ItemCenter(1);
        desk.Click(p.x, p.y);
    });
    EXPECT_EQ(Commands(owner), (std::vector<UINT>{102}));
    EXPECT_EQ(Logged(WM_COMMAND, owner).at(0).lParam, 0);
}

TEST_F(UiPopupMenu, GrayedItemsAndSeparatorsChooseNothing)
{
    Track(100, 100, [&] {
        POINT grayed = ItemCenter(2), separator = ItemCenter(3);
        desk.Click(grayed.x, grayed.y);
        desk.Click(separator.x, separator.y);
        desk.WhenIdle([&] {
            EXPECT_TRUE(IsWindowVisible(open.popup));
            desk.Key(VK_ESCAPE);
        });
    });
    EXPECT_TRUE(Commands(owner).empty());
}

TEST_F(UiPopupMenu, EscapeChoosesNothing)
{
    Track(100, 100, [&] {
        desk.Key(VK_DOWN);
        desk.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(Commands(owner).empty());
}

TEST_F(UiPopupMenu, ArrowsAndEnterChoose)
{
    // Down goes to New, then Size to Buttons; Up from New wraps round to Run.
    Track(100, 100, [&] {
        desk.Key(VK_DOWN);
        desk.Key(VK_DOWN);
        desk.Key(VK_RETURN);
    });
    Track(100, 100, [&] {
        desk.Key(VK_DOWN);
        desk.Key(VK_UP);
        desk.Key(VK_RETURN);
    });
    EXPECT_EQ(Commands(owner), (std::vector<UINT>{102, 105}));
}

TEST_F(UiPopupMenu, TheUnderlinedLetterChooses)
{
    Track(100, 100, [&] { desk.Key('B'); });
    Track(100, 100, [&] { desk.Key('R'); });
    Track(100, 100, [&] {
        desk.Key('O');  // grayed: nothing
        desk.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Commands(owner), (std::vector<UINT>{102, 105}));
}

TEST_F(UiPopupMenu, AClickOutsideClosesItAndReachesTheWindowThere)
{
    Track(100, 100, [&] { desk.Click(400, 300); });
    EXPECT_TRUE(Commands(owner).empty());
    auto downs = Logged(WM_LBUTTONDOWN, owner);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(INT16(LOWORD(downs[0].lParam)), 400);
    EXPECT_EQ(INT16(HIWORD(downs[0].lParam)), 300);
}

TEST_F(UiPopupMenu, AClickOnAnotherWindowClosesItAndActivatesThatWindow)
{
    HWND other = uitest::CreateRecorder("Other", WS_POPUP | WS_VISIBLE, 700, 100, 200, 200);
    desk.Pump();
    SetActiveWindow(owner);
    desk.Pump();
    uitest::Log().clear();
    Track(100, 100, [&] { desk.Click(750, 150); });
    EXPECT_EQ(GetActiveWindow(), other);
    ASSERT_EQ(Logged(WM_LBUTTONDOWN, other).size(), 1u);
    EXPECT_EQ(INT16(LOWORD(Logged(WM_LBUTTONDOWN, other)[0].lParam)), 50);
    EXPECT_TRUE(Commands(owner).empty());
}

// The bar's way: the menu opens from a press on a menu box and the release of that press
// keeps it open; a double click on the box reaches the window as WM_LBUTTONDBLCLK.
class UiMenuBox : public UiPopupMenu {
protected:
    void SetUp() override
    {
        UiPopupMenu::SetUp();
        uitest::CurrentHook() = [this](HWND h, UINT msg, WPARAM, LPARAM l, LRESULT*) {
            if (h == owner && msg == WM_LBUTTONDOWN && LOWORD(l) < 20 && HIWORD(l) < 20) {
                TrackPopupMenu(menu, 0, 0, 20, 0, owner, nullptr);
                return true;
            }
            return false;
        };
    }
};

TEST_F(UiMenuBox, TheOpeningClickLeavesTheMenuOpen)
{
    bool openAfterRelease = false;
    desk.WhenIdle([&] {
        openAfterRelease = IsWindow(open.popup) && IsWindowVisible(open.popup);
        POINT p = ItemCenter(0);
        desk.Click(p.x, p.y);
    });
    desk.Click(10, 10);
    EXPECT_TRUE(openAfterRelease);
    EXPECT_EQ(Commands(owner), (std::vector<UINT>{106}));
}

TEST_F(UiMenuBox, DraggingFromTheBoxOntoAnItemChoosesIt)
{
    desk.Drag(10, 10, 30, 20 + 30);
    // The item under the end of the drag: the menu opened at (0, 20).
    ASSERT_EQ(Commands(owner).size(), 1u);
    EXPECT_NE(Commands(owner)[0], 0u);
}

TEST_F(UiMenuBox, ADoubleClickOnTheBoxReachesItAsDoubleClick)
{
    desk.DoubleClick(10, 10);
    desk.Pump();
    EXPECT_EQ(Logged(WM_LBUTTONDBLCLK, owner).size(), 1u);
    EXPECT_TRUE(Commands(owner).empty());
    EXPECT_FALSE(IsWindow(open.popup));
}

}  // namespace
