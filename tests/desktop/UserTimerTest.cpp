// Timers on the virtual clock of the test desktop.
#include <gtest/gtest.h>

#include <utility>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

class UserTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Rec");
        w = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
        desk.Pump();
        log.On(WM_TIMER, [&](HWND, UINT, WPARAM id, LPARAM, LRESULT*) {
            fired.emplace_back(UINT(id), uint32_t(GetMessageTime()));
            return true;
        });
    }

    TestDesktop desk;
    MessageLog log;
    HWND w = 0;
    std::vector<std::pair<UINT, uint32_t>> fired;
};

TEST_F(UserTimer, TimersFireInTheOrderTheyComeDue)
{
    uint32_t t0 = desk.Backend().NowMs();
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    desk.Advance(99);
    EXPECT_TRUE(fired.empty());
    desk.Advance(601);
    std::vector<std::pair<UINT, uint32_t>> expected = {
        {1, t0 + 100}, {1, t0 + 200}, {2, t0 + 250}, {1, t0 + 300}, {1, t0 + 400},
        {2, t0 + 500}, {1, t0 + 500}, {1, t0 + 600}, {1, t0 + 700},
    };
    EXPECT_EQ(fired, expected);
}

TEST_F(UserTimer, KillTimerStopsAndSetTimerStartsAgain)
{
    SetTimer(w, 3, 100, nullptr);
    desk.Advance(250);
    EXPECT_TRUE(KillTimer(w, 3));
    EXPECT_FALSE(KillTimer(w, 3));
    desk.Advance(500);
    EXPECT_EQ(fired.size(), 2u);
    SetTimer(w, 3, 40, nullptr);
    SetTimer(w, 3, 300, nullptr);  // the same timer, a new interval
    desk.Advance(299);
    EXPECT_EQ(fired.size(), 2u);
    desk.Advance(1);
    EXPECT_EQ(fired.size(), 3u);
}

std::vector<std::pair<HWND, UINT>> procCalls;
void CALLBACK TimerProc(HWND hwnd, UINT msg, UINT id, DWORD)
{
    EXPECT_EQ(msg, WM_TIMER);
    procCalls.emplace_back(hwnd, id);
}

TEST_F(UserTimer, ATimerProcIsCalledInsteadOfTheWindow)
{
    procCalls.clear();
    SetTimer(w, 9, 50, TimerProc);
    UINT bare = SetTimer(0, 0, 70, TimerProc);
    EXPECT_NE(bare, 0);
    desk.Advance(100);
    std::vector<std::pair<HWND, UINT>> expected = {{w, 9}, {0, bare}, {w, 9}};
    EXPECT_EQ(procCalls, expected);
    EXPECT_TRUE(fired.empty());
}

TEST_F(UserTimer, ADestroyedWindowsTimersAreGone)
{
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    desk.Advance(100);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0);
}

}  // namespace
