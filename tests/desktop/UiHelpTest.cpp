// The help viewer in-process (topics, links, Back, scrolling), and WinHelp starting WINHELP.EXE
// as a process of its own, handing it topics and ending it.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "UiTestSupport.h"
#include "platform/kernel/Dos.h"
#include "platform/kernel/WinExec.h"
#include "platform/user/WinHelpViewer.h"

namespace {

std::string HelpText()
{
    std::string text =
        "= Skimbell Help\n@index\nThe bar. See [[Adding buttons]] or [[Closing|how to close it]].\n\n"
        "= Adding buttons\n@context 2\n@keys button; new\nChoose New.\n\n= Closing\n@context 3\n";
    for (int i = 0; i < 60; ++i)
        text += "A long paragraph that needs scrolling, line after line after line.\n\n";
    return text;
}

class UiHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostPath = desk.TempDir() + "/SKIMBELL.HLP";
        std::ofstream(hostPath) << HelpText();
        dosPath = win16::HostToDos(hostPath);
    }

    std::string Title(HWND hwnd)
    {
        char buf[128] = "";
        GetWindowText(hwnd, buf, sizeof buf);
        return buf;
    }

    TestDesktop desk;
    std::string hostPath, dosPath;
};

TEST_F(UiHelp, TheViewerShowsTheIndexAndFollowsLinks)
{
    std::string error;
    HWND viewer = win16::user::OpenHelpViewer(hostPath, &error);
    ASSERT_TRUE(viewer) << error;
    ShowWindow(viewer, SW_SHOWNORMAL);
    desk.Pump();
    EXPECT_EQ(Title(viewer), "SKIMBELL.HLP - Help");
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Skimbell Help");
    HWND back = GetDlgItem(viewer, 2);
    EXPECT_FALSE(IsWindowEnabled(back));
    uitest::Picture(desk, "help.png");

    RECT link{};
    ASSERT_TRUE(win16::user::HelpViewerLinkRect(viewer, 2, &link));  // "how" of "how to close it"
    POINT p = uitest::Center(link);
    desk.Click(p.x, p.y);
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Closing");
    EXPECT_TRUE(IsWindowEnabled(back));

    desk.Key(VK_NEXT);
    int scrolled = win16::user::HelpViewerScroll(viewer);
    EXPECT_GT(scrolled, 100);
    desk.Key(VK_DOWN);
    EXPECT_GT(win16::user::HelpViewerScroll(viewer), scrolled);
    desk.Key(VK_HOME);
    EXPECT_EQ(win16::user::HelpViewerScroll(viewer), 0);

    p = uitest::Center(uitest::ScreenRectOf(back));
    desk.Click(p.x, p.y);
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Skimbell Help");
    EXPECT_FALSE(IsWindowEnabled(back));

    EXPECT_TRUE(win16::user::HelpViewerRequest(viewer, "context 2"));
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Adding buttons");
    EXPECT_TRUE(win16::user::HelpViewerRequest(viewer, "key 4E4557"));  // "NEW"
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Adding buttons");
    EXPECT_TRUE(win16::user::HelpViewerRequest(viewer, "context 99"));  // unknown: the index
    EXPECT_EQ(win16::user::HelpViewerTopic(viewer), "Skimbell Help");
    HWND contents = GetDlgItem(viewer, 1);
    EXPECT_TRUE(contents);
    DestroyWindow(viewer);
}

TEST_F(UiHelp, AMissingFileOpensNoViewer)
{
    std::string error;
    EXPECT_FALSE(win16::user::OpenHelpViewer(desk.TempDir() + "/NONE.HLP", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WinHelp(0, "C:\\NOWHERE\\NONE.HLP", HELP_INDEX, 0));
    EXPECT_TRUE(WinHelp(0, "C:\\NOWHERE\\NONE.HLP", HELP_QUIT, 0));
}

// The trace file of the viewer process: the titles of the topics it has shown, one a line.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Waits (a few seconds at most) until the viewer has shown `count` topics.
std::vector<std::string> AwaitTopics(const std::string& trace, size_t count)
{
    for (int i = 0; i < 250; ++i) {
        std::vector<std::string> lines = ReadLines(trace);
        if (lines.size() >= count)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadLines(trace);
}

bool AwaitEnd(int pid)
{
    for (int i = 0; i < 250; ++i) {
        if (!win16::ChildRunning(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(UiHelp, WinHelpRunsOneViewerPerFileAndQuitEndsIt)
{
    const std::string trace = desk.TempDir() + "/trace.txt";
    setenv("WIN16_BACKEND", "headless", 1);
    setenv("WIN16_HELP_TRACE", trace.c_str(), 1);

    ASSERT_TRUE(WinHelp(0, dosPath.c_str(), HELP_INDEX, 0));
    int pid = win16::user::HelpViewerPidForTest(dosPath.c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(AwaitTopics(trace, 1), (std::vector<std::string>{"Skimbell Help"}));

    EXPECT_TRUE(WinHelp(0, dosPath.c_str(), HELP_CONTEXT, 3));
    EXPECT_TRUE(WinHelp(0, dosPath.c_str(), HELP_KEY, DWORD(PtrToLParam("Button"))));
    EXPECT_EQ(win16::user::HelpViewerPidForTest(dosPath.c_str()), pid);
    EXPECT_EQ(AwaitTopics(trace, 3),
              (std::vector<std::string>{"Skimbell Help", "Closing", "Adding buttons"}));

    EXPECT_TRUE(WinHelp(0, dosPath.c_str(), HELP_QUIT, 0));
    EXPECT_TRUE(AwaitEnd(pid));
    EXPECT_EQ(win16::user::HelpViewerPidForTest(dosPath.c_str()), 0);

    // Started again after the viewer ended on its own.
    ASSERT_TRUE(WinHelp(0, dosPath.c_str(), HELP_CONTEXT, 2));
    int second = win16::user::HelpViewerPidForTest(dosPath.c_str());
    EXPECT_NE(second, pid);
    kill(second, SIGTERM);
    EXPECT_TRUE(AwaitEnd(second));
    ASSERT_TRUE(WinHelp(0, dosPath.c_str(), HELP_INDEX, 0));
    int third = win16::user::HelpViewerPidForTest(dosPath.c_str());
    EXPECT_NE(third, second);
    EXPECT_TRUE(WinHelp(0, dosPath.c_str(), HELP_QUIT, 0));
    EXPECT_TRUE(AwaitEnd(third));
}

}  // namespace

namespace {

// Kept lines are drawn in the fixed face: the columns of a little table line up.
TEST(UiHelpKept, KeptLinesLineUpTheirColumns)
{
    TestDesktop desk;
    std::string path = desk.TempDir() + "/KEPT.HLP";
    std::ofstream(path) << "= Keys\n@index\n  iiii|\n\nPlain.\n\n  WWWW|\n";
    std::string error;
    HWND viewer = win16::user::OpenHelpViewer(path, &error);
    ASSERT_TRUE(viewer) << error;
    MoveWindow(viewer, 0, 0, 400, 300, TRUE);
    ShowWindow(viewer, SW_SHOWNORMAL);
    desk.Pump();
    // The rightmost ink of each text band below the title: the two '|' must stand in one column.
    std::vector<int> rights;
    int bandRight = -1;
    bool inBand = false;
    for (int y = 55; y < 280; ++y) {  // below the Contents and Back buttons
        int right = -1;
        for (int x = 4; x < 300; ++x)  // the text, left of the scroll bar
            if (desk.Pixel(x, y) == 0x000000)
                right = x;
        if (right >= 0) {
            inBand = true;
            bandRight = std::max(bandRight, right);
        } else if (inBand) {
            rights.push_back(bandRight);
            inBand = false;
            bandRight = -1;
        }
    }
    ASSERT_EQ(rights.size(), 4u);  // the title, a kept line, a paragraph, a kept line
    EXPECT_EQ(rights[1], rights[3]);
    DestroyWindow(viewer);
}

}  // namespace
