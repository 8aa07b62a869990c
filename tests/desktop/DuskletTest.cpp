// Dusklet in-process on the test desktop: which argument texts ask, with which box, which request
// reaches ExitWindows (the [exit] commands of the test's SYSTEM.INI write a marker naming it),
// the results of OK and Cancel, and a refusing window that keeps the session.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exitprog/Dusklet.h"
#include "support/TestDesktop.h"

namespace {

class DuskletTest : public ::testing::Test {
protected:
    DuskletTest()
    {
        desk.SetModuleFileName("C:\\DUSKLET\\DUSKLET.EXE");
        marker = desk.HostPathOf("C:\\") + "/marker";
        std::ofstream(desk.HostPathOf("C:\\WINDOWS\\SYSTEM.INI"))
            << "[exit]\n"
            << "EndSession=echo EndSession >> '" << marker << "'\n"
            << "RestartWindows=echo RestartWindows >> '" << marker << "'\n"
            << "RebootSystem=echo RebootSystem >> '" << marker << "'\n";
        desk.AnswerBoxes([this](const TestDesktop::Box&) -> INT16 { return answer; });
    }

    // Runs Dusklet on the argument text; its result, and the request that reached the host.
    INT16 Run(const std::string& args, std::string* request)
    {
        std::remove(marker.c_str());
        std::string buffer = args;
        INT16 result = DuskletMain(buffer.data());
        std::ifstream in(marker);
        std::stringstream ss;
        ss << in.rdbuf();
        *request = ss.str();
        return result;
    }

    TestDesktop desk;
    std::string marker;
    INT16 answer = IDOK;
};

struct Row {
    const char* args;
    const char* title;  // nullptr: no question
    const char* text;
    const char* request;
};

const char kExitTitle[] = "Exit Windows";
const char kExitText[] = "This will end your windows session.";
const char kRestartTitle[] = "Restart Windows";
const char kRestartText[] = "This will restart your windows session.";
const char kRebootTitle[] = "Reboot System";
const char kRebootText[] = "This will reboot your system.";

const Row kRows[] = {
    {"", nullptr, nullptr, "EndSession\n"},
    {"Q", nullptr, nullptr, "EndSession\n"},
    {"QA", kExitTitle, kExitText, "EndSession\n"},
    {"Qa", nullptr, nullptr, "EndSession\n"},
    {"Q A", nullptr, nullptr, "EndSession\n"},
    {"QAX", kExitTitle, kExitText, "EndSession\n"},
    {"R", nullptr, nullptr, "RestartWindows\n"},
    {"RA", kRestartTitle, kRestartText, "RestartWindows\n"},
    {"B", nullptr, nullptr, "RebootSystem\n"},
    {"BA", kRebootTitle, kRebootText, "RebootSystem\n"},
    {"X", nullptr, nullptr, "EndSession\n"},
    {"XA", nullptr, nullptr, "EndSession\n"},
    {"q", nullptr, nullptr, "EndSession\n"},
    {"qA", nullptr, nullptr, "EndSession\n"},
    {"r", nullptr, nullptr, "EndSession\n"},
    {"rA", nullptr, nullptr, "EndSession\n"},
    {"b", nullptr, nullptr, "EndSession\n"},
    {" QA", nullptr, nullptr, "EndSession\n"},
};

TEST_F(DuskletTest, EachArgumentTextAsksOrNotAndNamesItsRequest)
{
    for (const Row& row : kRows) {
        size_t before = desk.Boxes().size();
        std::string request;
        // Carried out, ExitWindows does not come back in a real process; in-process it says TRUE.
        EXPECT_EQ(Run(row.args, &request), TRUE) << "[" << row.args << "]";
        EXPECT_EQ(request, row.request) << "[" << row.args << "]";
        const auto& boxes = desk.Boxes();
        if (!row.title) {
            EXPECT_EQ(boxes.size(), before) << "[" << row.args << "] asked";
            continue;
        }
        ASSERT_EQ(boxes.size(), before + 1) << "[" << row.args << "] did not ask";
        EXPECT_EQ(boxes.back().title, row.title);
        EXPECT_EQ(boxes.back().text, row.text);
        EXPECT_EQ(boxes.back().style, MB_OKCANCEL | MB_ICONINFORMATION);
        EXPECT_EQ(boxes.back().owner, 0);
    }
}

TEST_F(DuskletTest, CancelEndsWithZeroAndDoesNothing)
{
    answer = IDCANCEL;
    for (const char* args : {"QA", "RA", "BA", "QAX"}) {
        size_t before = desk.Boxes().size();
        std::string request;
        EXPECT_EQ(Run(args, &request), 0) << args;
        EXPECT_EQ(request, "") << args;
        EXPECT_EQ(desk.Boxes().size(), before + 1) << args;
    }
}

std::vector<std::string> g_log;

LRESULT RefusingWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_QUERYENDSESSION) {
        g_log.push_back("query");
        return 0;
    }
    if (msg == WM_ENDSESSION)
        g_log.push_back(wParam ? "end 1" : "end 0");
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(DuskletTest, ARefusingProgramKeepsEverythingAndGivesZero)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = RefusingWndProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "Refuser";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("Refuser", "Refuser", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, 0);
    for (const char* args : {"Q", "QA", "R", "BA", ""}) {
        g_log.clear();
        std::string request;
        EXPECT_EQ(Run(args, &request), 0) << args;
        EXPECT_EQ(request, "") << args;
        EXPECT_EQ(g_log, (std::vector<std::string>{"query", "end 0"})) << args;
        EXPECT_TRUE(IsWindow(hwnd));
    }
    DestroyWindow(hwnd);
}

}  // namespace
