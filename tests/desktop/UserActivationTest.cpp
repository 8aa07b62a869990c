// Activation between the program's windows and to and from other programs, and the focus.
#include <gtest/gtest.h>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

class UserActivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Rec");
        a = CreateWindow("Rec", "A", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0, 0, nullptr);
        b = CreateWindow("Rec", "B", WS_POPUP | WS_VISIBLE, 400, 100, 200, 100, 0, 0, 0, nullptr);
        desk.Pump();
        log.Clear();
    }

    std::vector<SeenMessage> ActivationMessages() const
    {
        return log.Only({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP,
                         WM_SETFOCUS, WM_KILLFOCUS, WM_LBUTTONDOWN});
    }

    TestDesktop desk;
    MessageLog log;
    HWND a = 0, b = 0;
};

TEST_F(UserActivation, AClickOnAnInactiveWindowActivatesItBeforeThePress)
{
    EXPECT_EQ(GetActiveWindow(), b);
    desk.Click(150, 150);
    ExpectSequence(ActivationMessages(), {
        Msg(a, WM_MOUSEACTIVATE, a, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)),
        Msg(b, WM_NCACTIVATE, FALSE), Msg(b, WM_ACTIVATE, WA_INACTIVE, MAKELONG(a, 0)),
        Msg(a, WM_NCACTIVATE, TRUE), Msg(a, WM_ACTIVATE, WA_CLICKACTIVE, MAKELONG(b, 0)),
        Msg(b, WM_KILLFOCUS, a), Msg(a, WM_SETFOCUS, b), Msg(a, WM_LBUTTONDOWN),
    }, "click activation");
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(desk.TopWindowAt(150, 150), a);
    EXPECT_EQ(GetTopWindow(0), a);
}

TEST_F(UserActivation, AnotherProgramTakesActivationAndAClickBringsItBack)
{
    DWORD posAtActivateApp = 0;
    log.On(WM_ACTIVATEAPP, [&](HWND h, UINT, WPARAM w, LPARAM, LRESULT*) {
        if (w && h == a)
            posAtActivateApp = GetMessagePos();
        return false;
    });
    desk.ActivateOtherProgram();
    ExpectSequence(ActivationMessages(), {
        Msg(b, WM_NCACTIVATE, FALSE), Msg(b, WM_ACTIVATE, WA_INACTIVE, 0),
        Msg(b, WM_ACTIVATEAPP, FALSE), Msg(a, WM_ACTIVATEAPP, FALSE), Msg(b, WM_KILLFOCUS, 0),
    }, "deactivation");
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);

    log.Clear();
    desk.ClickBackFrom(150, 130);
    ExpectSequence(ActivationMessages(), {
        Msg(a, WM_MOUSEACTIVATE), Msg(b, WM_ACTIVATEAPP, TRUE), Msg(a, WM_ACTIVATEAPP, TRUE),
        Msg(a, WM_NCACTIVATE, TRUE), Msg(a, WM_ACTIVATE, WA_CLICKACTIVE, 0),
        Msg(a, WM_SETFOCUS, 0), Msg(a, WM_LBUTTONDOWN),
    }, "activation by a click");
    EXPECT_EQ(posAtActivateApp, DWORD(MAKELONG(150, 130)));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(desk.Backend().ActiveSurface(), desk.Backend().SurfaceAt(150, 130));
}

TEST_F(UserActivation, TheHostActivatingAWindowIsNoClick)
{
    desk.ActivateOtherProgram();
    log.Clear();
    win16::HostEvent ev;
    ev.kind = win16::HostEventKind::Activated;
    ev.surface = desk.Backend().SurfaceAt(450, 150);
    desk.Backend().Inject(ev);
    desk.Pump();
    ExpectSequence(ActivationMessages(), {
        Msg(b, WM_ACTIVATEAPP, TRUE), Msg(a, WM_ACTIVATEAPP, TRUE), Msg(b, WM_NCACTIVATE, TRUE),
        Msg(b, WM_ACTIVATE, WA_ACTIVE, 0), Msg(b, WM_SETFOCUS, 0),
    }, "host activation");
    EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(UserActivation, FocusOnAChildOfAnInactiveWindowActivatesItAndKeysFollowTheFocus)
{
    HWND c = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, a, HMENU(5), 0, nullptr);
    log.Clear();
    EXPECT_EQ(SetFocus(c), b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), c);
    desk.Key('X');
    ExpectSequence(log.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), {
        Msg(c, WM_KEYDOWN, 'X'), Msg(c, WM_CHAR, 'x'), Msg(c, WM_KEYUP, 'X'),
    }, "keys to the focus");

    // Without a focus window, keys go to the active window.
    SetFocus(0);
    log.Clear();
    desk.Key(VK_NEXT);
    ExpectSequence(log.Only({WM_KEYDOWN, WM_KEYUP}),
                   {Msg(a, WM_KEYDOWN, VK_NEXT), Msg(a, WM_KEYUP, VK_NEXT)}, "keys to the active window");
}

TEST_F(UserActivation, ADisabledOwnerBringsItsEnabledPopupForward)
{
    HWND dialog = CreateWindow("Rec", "D", WS_POPUP | WS_VISIBLE, 600, 300, 100, 80, a, 0, 0, nullptr);
    EnableWindow(a, FALSE);
    SetActiveWindow(b);
    log.Clear();
    desk.Click(150, 150);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(log.Count(a, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), a);
    EXPECT_EQ(GetParent(dialog), a);
}

TEST_F(UserActivation, HidingTheActiveWindowActivatesAnother)
{
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), a);
    ShowWindow(b, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), a);
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    desk.Pump();
    win16::SurfaceId surface = desk.Backend().SurfaceAt(450, 150);
    ASSERT_NE(surface, 0u);
    ShowWindow(b, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(b));
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_FALSE(desk.Backend().Surface(surface)->visible);
    ShowWindow(b, SW_RESTORE);
    EXPECT_FALSE(IsIconic(b));
    EXPECT_EQ(desk.TopWindowAt(450, 150), b);
}

}  // namespace
