// The test desktop itself: what a user does while a modal loop runs (steps, the clock, answers to
// message boxes), and a modal loop left waiting, which fails the test instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/user/MessageBoxHook.h"
#include "support/MessageLog.h"
#include "support/TestDesktop.h"

namespace {

// A modal loop of the kind message boxes and dialogs run: until `done` is set by a handler.
bool done = false;
int escapes = 0;
void RunModal()
{
    done = false;
    MSG msg;
    while (!done && GetMessage(&msg, 0, 0, 0)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            escapes++;
            done = true;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class UserTestDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog::RegisterClass("Rec");
        w = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0, 0, nullptr);
        desk.Pump();
    }

    TestDesktop desk;
    MessageLog log;
    HWND w = 0;
};

TEST_F(UserTestDesktop, StepsRunInsideTheModalLoopOneAtAnIdleMoment)
{
    std::vector<int> order;
    log.On(WM_LBUTTONUP, [&](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
        order.push_back(2);
        done = true;
        return true;
    });
    desk.WhenIdle([&] {
        order.push_back(1);
        desk.Click(150, 150);
        order.push_back(1);  // the click waits for the loop, which runs after this step
    });
    RunModal();
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2}));
}

TEST_F(UserTestDesktop, AdvanceInsideAModalLoopFiresTheTimersOneByOne)
{
    std::vector<uint32_t> times;
    log.On(WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
        times.push_back(desk.Backend().NowMs());
        if (times.size() == 3)
            done = true;
        return true;
    });
    uint32_t t0 = desk.Backend().NowMs();
    SetTimer(w, 1, 100, nullptr);
    desk.WhenIdle([&] { desk.Advance(1000); });
    RunModal();
    EXPECT_EQ(times, (std::vector<uint32_t>{t0 + 100, t0 + 200, t0 + 300}));
}

TEST_F(UserTestDesktop, MessageBoxesAreLoggedAndTheirButtonsPressed)
{
    HWND box = CreateWindow("Rec", "Title", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 300, 200,
                            100, w, 0, 0, nullptr);
    HWND ok = CreateWindow("Rec", "OK", WS_CHILD | WS_VISIBLE, 10, 40, 60, 24, box, HMENU(IDOK), 0, nullptr);
    HWND cancel = CreateWindow("Rec", "Cancel", WS_CHILD | WS_VISIBLE, 100, 40, 60, 24, box,
                               HMENU(IDCANCEL), 0, nullptr);
    EnableWindow(w, FALSE);
    HWND pressed = 0;
    log.On(WM_LBUTTONUP, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
        pressed = h;
        done = true;
        return true;
    });
    desk.AnswerBoxes([&](const TestDesktop::Box& b) {
        EXPECT_EQ(b.text, "Really?");
        return INT16(IDCANCEL);
    });
    win16::user::NotifyMessageBoxOpened({box, w, "Really?", "Title", MB_OKCANCEL | MB_ICONQUESTION});
    RunModal();
    EXPECT_EQ(pressed, cancel);
    EXPECT_NE(pressed, ok);
    ASSERT_EQ(desk.Boxes().size(), 1u);
    const TestDesktop::Box& b = desk.Boxes()[0];
    EXPECT_EQ(b.hwnd, box);
    EXPECT_EQ(b.owner, w);
    EXPECT_EQ(b.title, "Title");
    EXPECT_EQ(b.style, UINT(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_TRUE(b.ownerWasDisabled);
    EXPECT_EQ(b.answer, IDCANCEL);
}

TEST_F(UserTestDesktop, AModalLoopLeftWaitingFailsAndIsUnwound)
{
    escapes = 0;
    EXPECT_NONFATAL_FAILURE(RunModal(), "waits for input that the test never gives");
    EXPECT_EQ(escapes, 1);
}

}  // namespace
