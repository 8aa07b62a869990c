// The application object: start-up through AfxWinMain, and the message loop — accelerators of
// the main frame, the end of the program with its main window, and a start-up without one.
#include <functional>
#include <string>

#include "FrameworkFixture.h"
#include "platform/common/Program.h"

namespace {

constexpr UINT ID_DROPDOWN = 1025;  // the bar's accelerators (table 113): Page Down
constexpr UINT ID_PULLUP = 1026;    // Page Up

class TestApp : public CWinApp {
public:
    // Stands in for the body of InitInstance, so a test can swap start-up without a new class. The
    // default succeeds but makes no window, which leaves m_pMainWnd null.
    std::function<BOOL(TestApp&)> init = [](TestApp&) -> BOOL { return TRUE; };
    int initApplicationCalls = 0;
    int exitCalls = 0;
    bool ran = false;

    BOOL InitApplication() override
    {
        ++initApplicationCalls;
        return TRUE;
    }
    BOOL InitInstance() override { return init(*this); }
    INT16 Run() override
    {
        // Set before the base loop is entered, so it records that Run was reached even when the
        // loop returns at once.
        ran = true;
        return CWinApp::Run();
    }
    INT16 ExitInstance() override
    {
        ++exitCalls;
        return CWinApp::ExitInstance();
    }
};

// The frame deletes itself when its window goes, so what it saw is kept by the test.
class MainFrame : public CFrameWnd {
public:
    MainFrame(std::string* log, bool* deleted) : log_(log), deleted_(deleted) {}
    // The flag belongs to the fixture and outlives the frame, so a test can read it after the
    // object is gone.
    ~MainFrame() override { *deleted_ = true; }

protected:
    afx_msg void OnDropDown() { *log_ += "dropdown "; }
    afx_msg void OnPullUp() { *log_ += "pullup "; }
    afx_msg LRESULT OnLast(WPARAM, LPARAM)
    {
        *log_ += "last";
        // Posted, not sent: the close is handled only after this handler has returned, so the
        // frame is not deleted while its own member function is running.
        PostMessage(WM_CLOSE);
        return 0;
    }
    std::string* log_;
    bool* deleted_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
    ON_COMMAND(ID_DROPDOWN, OnDropDown)
    ON_COMMAND(ID_PULLUP, OnPullUp)
    ON_MESSAGE(WM_USER, OnLast)
END_MESSAGE_MAP()

class ChildWnd : public CWnd {
public:
    // Must be set before a key arrives, because OnKeyDown dereferences it without a check.
    std::string* log = nullptr;

protected:
    afx_msg void OnKeyDown(UINT ch, UINT, UINT) { *log += "childkey " + std::to_string(ch) + " "; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChildWnd, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class AppTest : public FrameworkTest {
protected:
    INT16 RunApp(HINSTANCE prev = 0)
    {
        return AfxWinMain(win16::Program().hInstance, prev, cmdLine, SW_SHOWMINIMIZED);
    }

    TestApp app;
    char cmdLine[8] = "/x";
    std::string log;
    bool deleted = false;
};

TEST_F(AppTest, TheProgramEndsWhenItsMainWindowIsDestroyed)
{
    app.init = [&](TestApp& a) -> BOOL {
        auto* frame = new MainFrame(&log, &deleted);
        if (!frame->Create(nullptr, "Main"))
            return FALSE;
        a.m_pMainWnd = frame;
        // The close waits in the queue until Run fetches it. Its handling destroys the window, the
        // frame deletes itself, and the loop ends.
        frame->PostMessage(WM_CLOSE);
        return TRUE;
    };
    EXPECT_EQ(RunApp(), 0);
    EXPECT_TRUE(app.ran);
    EXPECT_TRUE(deleted);
    // The frame object no longer exists here, so a pointer left in the application would dangle.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(AppTest, TheLoopTranslatesTheFramesAcceleratorsForItAndItsChildren)
{
    // Lives on the stack beyond RunApp, while its window goes down with the parent frame.
    ChildWnd child;
    child.log = &log;
    MainFrame* frame = nullptr;
    app.init = [&](TestApp& a) -> BOOL {
        frame = new MainFrame(&log, &deleted);
        if (!frame->LoadAccelTable(113) || !frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE))
            return FALSE;
        a.m_pMainWnd = frame;
        return child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                              frame->m_hWnd, (HMENU)5);
    };
    // The keys are typed while the program's own loop waits for input.
    desk.WhenIdle([&] {
        frame->SetFocus();
        desk.Key(VK_NEXT);
    });
    desk.WhenIdle([&] {
        // The focus is now on the child, yet Page Up must still arrive as the frame's ID_PULLUP
        // command.
        child.SetFocus();
        desk.Key(VK_PRIOR);
        desk.Key(VK_HOME);  // no accelerator: the child gets the key
    });
    // OnLast writes the final entry and posts the close, without which RunApp would not return.
    desk.WhenIdle([&] { frame->PostMessage(WM_USER); });
    EXPECT_EQ(RunApp(), 0);
    // VK_HOME is 0x24, logged in decimal as 36. The two accelerator keys leave no childkey entry,
    // since they were turned into commands.
    EXPECT_EQ(log, "dropdown pullup childkey 36 last");
    EXPECT_TRUE(deleted);
}

TEST_F(AppTest, WithoutAMainWindowTheLoopEndsAtOnce)
{
    EXPECT_EQ(RunApp(), 0);
    EXPECT_TRUE(app.ran);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(AppTest, AFailedInitInstanceSkipsTheLoop)
{
    // Run is skipped, but ExitInstance is still called once.
    app.init = [](TestApp&) -> BOOL { return FALSE; };
    EXPECT_EQ(RunApp(), 0);
    EXPECT_FALSE(app.ran);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(AppTest, StartUpFillsTheApplicationFromTheProgram)
{
    desk.SetModuleFileName("C:\\APPS\\DEMO.EXE");
    struct Case {
        HINSTANCE prev;
        int initApplicationCalls;
    };
    // With no previous instance InitApplication runs once; with the nonzero handle 7 it is not
    // called.
    for (Case c : {Case{0, 1}, Case{7, 0}}) {
        // A new object for each pass starts the counter at zero, and it replaces the fixture's app
        // as the result of AfxGetApp.
        TestApp one;
        EXPECT_EQ(AfxGetApp(), &one);
        AfxWinMain(win16::Program().hInstance, c.prev, cmdLine, SW_SHOWMINIMIZED);
        EXPECT_EQ(one.initApplicationCalls, c.initApplicationCalls) << "previous instance " << c.prev;
        EXPECT_EQ(one.m_hInstance, win16::Program().hInstance);
        EXPECT_EQ(one.m_hPrevInstance, c.prev);
        // Compares addresses, not text: the application keeps the caller's pointer.
        EXPECT_EQ(one.m_lpCmdLine, cmdLine);
        EXPECT_EQ(one.m_nCmdShow, SW_SHOWMINIMIZED);
        // The name is the module path without directory and extension: C:\APPS\DEMO.EXE gives
        // DEMO.
        EXPECT_STREQ(one.m_pszAppName, "DEMO");
    }
}

}  // namespace
