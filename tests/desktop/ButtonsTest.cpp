// Launch buttons and the table they live in: inserting by New and by dropped files, moving by a
// Shift-drag, deleting, laying out, launching real programs, and their icons.
#include "BarFixture.h"
#include "tests/support/IconBombs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <thread>

#include "platform/common/Handles.h"
#include "platform/kernel/Dos.h"
#include "platform/kernel/WinExec.h"

namespace {

class ButtonsTest : public BarTest {
protected:
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (UINT i = 0; i < bar->m_nButtons; ++i)
            names.push_back(bar->m_pButtons[i]->m_record.szFile);
        return names;
    }
    // A real file in the test folder; returns its host path.
    std::string MakeFile(const std::string& name, const std::string& content = "x", mode_t mode = 0644)
    {
        std::string path = desk.TempDir() + "/" + name;
        WriteFile(path, content);
        chmod(path.c_str(), mode);
        return path;
    }
    std::string Dos(const std::string& host) const { return win16::HostToDos(host); }
    CRect ButtonRect(UINT i) const
    {
        CRect r;
        ::GetWindowRect(bar->m_pButtons[i]->m_hWnd, &r);
        return r;
    }
    bool WaitForFile(const std::string& path)
    {
        for (int i = 0; i < 500; ++i) {
            if (Exists(path) && !ReadFile(path).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void CheckIndices()
    {
        for (UINT i = 0; i < bar->m_nButtons; ++i)
            EXPECT_EQ(bar->m_pButtons[i]->m_nIndex, i);
    }
};

TEST_F(ButtonsTest, FilesDroppedOnACellGoInFrontInReverseOrder)
{
    WritePrp(Buttons(2));
    Start();
    std::string a = MakeFile("A.TXT"), b = MakeFile("B.TXT"), c = MakeFile("C.TXT");
    // Inside the cell of button 0.
    desk.Drop(BarRect().left + 10, BarRect().top + 20, {a, b, c});
    EXPECT_EQ(Files(), (std::vector<std::string>{Dos(c), Dos(b), Dos(a), "P0", "P1"}));
    CheckIndices();
    // Each file is a button without icon, its working directory the file's folder.
    const ButtonRecord& r = bar->m_pButtons[0]->m_record;
    EXPECT_STREQ(r.szIconFile, "");
    EXPECT_EQ(r.nIconIndex, -1);
    EXPECT_EQ(r.nIconDataSize, 0);
    EXPECT_EQ(std::string(r.szWorkingDir), Dos(desk.TempDir()));
    EXPECT_EQ(r.nShowCmd, SW_SHOWNORMAL);
    EXPECT_EQ(ReadFile(PrpPath()).size(), 12u + 5 * 518u);
}

TEST_F(ButtonsTest, FilesDroppedBeyondTheLastButtonAreAppendedInOrder)
{
    WritePrp(Buttons(2));
    Start();
    std::string a = MakeFile("A.TXT"), b = MakeFile("B.TXT");
    desk.Drop(BarRect().left + 4 + 38 * 4 + 10, BarRect().top + 14 + 38 + 10, {a, b});
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P1", Dos(a), Dos(b)}));
}

TEST_F(ButtonsTest, DropPointIsNotCorrectedForStripAndFrame)
{
    WritePrp(Buttons(7));
    Start();
    // Low in the first row's cells: y = 40 already counts as the second row (index 5).
    std::string a = MakeFile("A.TXT");
    desk.Drop(BarRect().left + 10, BarRect().top + 40, {a});
    EXPECT_EQ(Files()[5], Dos(a));
}

TEST_F(ButtonsTest, TooLongDroppedPathIsRefusedAndTheRestGoIn)
{
    WritePrp({});
    Start();
    std::string dir = desk.TempDir();
    while (Dos(dir).size() < 130) {
        dir += "/long-folder-name";
        mkdir(dir.c_str(), 0755);
    }
    std::string longFile = dir + "/F.TXT";
    WriteFile(longFile, "x");
    std::string ok = MakeFile("OK.TXT");
    desk.Drop(BarRect().left + 10, BarRect().top + 20, {longFile, ok});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File path is too long for a button."});
    EXPECT_EQ(Files(), std::vector<std::string>{Dos(ok)});
}

TEST_F(ButtonsTest, FortyFirstInsertSaysSoAndAddsNothing)
{
    WritePrp(Buttons(40));
    Start();
    std::string before = ReadFile(PrpPath());
    ::SendMessage(bar->m_hWnd, WM_COMMAND, ID_NEW, 0);
    desk.Pump();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Maximum number of buttons reached."});
    EXPECT_EQ(desk.Boxes()[0].style, (UINT)MB_ICONINFORMATION);
    EXPECT_EQ(bar->m_nButtons, 40u);
    EXPECT_EQ(ReadFile(PrpPath()), before);
}

TEST_F(ButtonsTest, NewPutsAnEmptyButtonFirstAndCancelAsksToRemoveIt)
{
    WritePrp(Buttons(3));
    Start();
    // The new button's properties open at once; Escape cancels them.
    std::string caption;
    desk.WhenIdle([&] {
        char text[64] = "";
        ::GetWindowText(::GetActiveWindow(), text, sizeof text);
        caption = text;
        EXPECT_EQ(Files(), (std::vector<std::string>{"", "P0", "P1", "P2"}));
        desk.Key(VK_ESCAPE);
    });
    ::SendMessage(bar->m_hWnd, WM_COMMAND, ID_NEW, 0);
    desk.Pump();
    EXPECT_EQ(caption, "Program Item Properties");
    ASSERT_EQ(bar->m_nButtons, 4u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"", "P0", "P1", "P2"}));
    EXPECT_EQ(bar->m_pButtons[0]->m_record.nIconIndex, -1);
    CheckIndices();
    // The dialog ended as Cancel: the bar asks, and No keeps the new button.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Do you really want delete this button ?"});
    EXPECT_EQ(ReadFile(PrpPath()).size(), 12u + 4 * 518u);

    Answer("Do you really want delete this button ?", IDYES);
    ::SendMessage(bar->m_hWnd, WM_REMOVEBUTTON, 0, 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_EQ(ReadFile(PrpPath()), PrpBytes(Buttons(3), 24));
    // An index past the table is ignored without a question.
    EXPECT_EQ(::SendMessage(bar->m_hWnd, WM_REMOVEBUTTON, 7, 0), 1);
    EXPECT_EQ(desk.Boxes().size(), 2u);
}

TEST_F(ButtonsTest, SixteenthButtonRaisesTheRowsAndTheBar)
{
    WritePrp(Buttons(15));
    Start();
    EXPECT_EQ(BarRect().Height(), 132);
    desk.Drop(BarRect().left + 10, BarRect().top + 20, {MakeFile("A.TXT")});
    EXPECT_EQ(bar->m_nYButtons, 4);
    EXPECT_EQ(BarRect().Height(), 170);
    EXPECT_EQ(ButtonRect(15).top - BarRect().top, 14 + 3 * 38);
}

TEST_F(ButtonsTest, InsertIntoAPulledUpBarMakesAHiddenButton)
{
    WritePrp(Buttons(1));
    Start();
    ::SendMessage(bar->m_hWnd, WM_COMMAND, ID_PULLUP, 0);
    bar->InsertButton(0, 0, "X");
    EXPECT_FALSE(::IsWindowVisible(bar->m_pButtons[0]->m_hWnd));
    ::SendMessage(bar->m_hWnd, WM_COMMAND, ID_DROPDOWN, 0);
    EXPECT_TRUE(::IsWindowVisible(bar->m_pButtons[0]->m_hWnd));
    EXPECT_EQ(ButtonRect(1).left - BarRect().left, 42);
}

struct MoveCase {
    const char* name;
    UINT index;
    int x, y;  // new corner, bar client coordinates
    std::vector<std::string> order;
    UINT result;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }


class MoveButtonTest : public ButtonsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveButtonTest, MovesToTheNearestCell)
{
    const MoveCase& c = GetParam();
    WritePrp(Buttons(7));
    Start();
    std::string before = ReadFile(PrpPath());
    EXPECT_EQ(bar->MoveButton(c.index, (INT16)c.x, (INT16)c.y), c.result);
    EXPECT_EQ(Files(), c.order);
    CheckIndices();
    if (c.result == 0) {
        EXPECT_EQ(ReadFile(PrpPath()), before);
    }
    // Every button is on its cell again.
    for (UINT i = 0; i < bar->m_nButtons; ++i)
        EXPECT_EQ(ButtonRect(i).left - BarRect().left, 4 + 38 * (int)(i % 5));
}

// Cells: x = 4 + 38 col, y = 14 + 38 row; half a cell (19) rounds to the nearest.
INSTANTIATE_TEST_SUITE_P(Cases, MoveButtonTest, ::testing::Values(
    MoveCase{"Forward", 0, 4 + 76, 14, {"P1", "P2", "P0", "P3", "P4", "P5", "P6"}, 1},
    MoveCase{"Back", 5, 4 + 38, 14, {"P0", "P5", "P1", "P2", "P3", "P4", "P6"}, 1},
    MoveCase{"LessThanHalfACell", 1, 4 + 38 + 18, 14 + 18, {"P0", "P1", "P2", "P3", "P4", "P5", "P6"}, 0},
    MoveCase{"HalfACellRoundsOn", 1, 4 + 38 + 19, 14, {"P0", "P2", "P1", "P3", "P4", "P5", "P6"}, 1},
    MoveCase{"BeyondTheLastIsTheLastPlace", 0, 4 + 38 * 4, 14 + 38 * 2, {"P1", "P2", "P3", "P4", "P5", "P6", "P0"}, 1},
    // A corner further left of the grid than 19 - f pixels makes a huge unsigned column.
    MoveCase{"FarLeftIsTheLastPlace", 2, -16, 14, {"P0", "P1", "P3", "P4", "P5", "P6", "P2"}, 1},
    MoveCase{"SlightlyLeftIsColumnZero", 2, -14, 14, {"P2", "P0", "P1", "P3", "P4", "P5", "P6"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonsTest, DragAboveTheBarAsksAndNoPutsItBack)
{
    WritePrp(Buttons(3));
    Start();
    ::SendMessage(bar->m_hWnd, WM_BUTTONMOVED, 1, MAKELPARAM(40, (WORD)(INT16)-20));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Do you really want delete this button ?"});
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_TRUE(::IsWindowVisible(bar->m_pButtons[1]->m_hWnd));
    EXPECT_EQ(ButtonRect(1).left - BarRect().left, 42);

    Answer("Do you really want delete this button ?", IDYES);
    ::SendMessage(bar->m_hWnd, WM_BUTTONMOVED, 1, MAKELPARAM(40, (WORD)(INT16)-20));
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P2"}));
    EXPECT_EQ(ReadFile(PrpPath()), PrpBytes({Buttons(3)[0], Buttons(3)[2]}, 24));
}

TEST_F(ButtonsTest, ShiftDragWithThePointerMovesAButtonAndTheFileFollows)
{
    WritePrp(Buttons(4));
    Start();
    CRect b0 = ButtonRect(0), b2 = ButtonRect(2);
    desk.SetShift(true);
    desk.Drag(b0.left + 19, b0.top + 19, b2.left + 19, b2.top + 19);
    desk.SetShift(false);
    EXPECT_EQ(Files(), (std::vector<std::string>{"P1", "P2", "P0", "P3"}));
    auto expected = Buttons(4);
    EXPECT_EQ(ReadFile(PrpPath()), PrpBytes({expected[1], expected[2], expected[0], expected[3]}, 24));
}

TEST_F(ButtonsTest, DeleteWhileHoldingAButtonAsksAndDeletes)
{
    WritePrp(Buttons(3));
    Start();
    Answer("Do you really want delete this button ?", IDYES);
    // Delete with nothing held does nothing.
    desk.Key(VK_DELETE);
    EXPECT_TRUE(desk.Boxes().empty());
    CRect b1 = ButtonRect(1);
    desk.Press(b1.left + 10, b1.top + 10);
    desk.Key(VK_DELETE);
    desk.Release(b1.left + 10, b1.top + 10);
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P2"}));
}

// The mouse released while the Delete question is open goes to the question; after No the
// button is up again, raised, and a later Delete with nothing held asks nothing.
TEST_F(ButtonsTest, DeleteQuestionAnsweredNoLeavesTheHeldButtonUp)
{
    WritePrp(Buttons(3));
    Start();
    Answer("Do you really want delete this button ?", 0);  // answered by the step below
    CRect b1 = ButtonRect(1);
    desk.Press(b1.left + 10, b1.top + 10);
    ASSERT_EQ(desk.Pixel(b1.left + 1, b1.top + 20), 0x808080u) << "not sunk while held";
    desk.WhenIdle([&] {
        ASSERT_EQ(desk.Boxes().size(), 1u);
        HWND box = desk.Boxes()[0].hwnd;
        CRect r;
        ::GetWindowRect(box, &r);
        desk.Release(r.left + 10, r.top + 30);
        ::GetWindowRect(::GetDlgItem(box, IDNO), &r);
        desk.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    desk.Key(VK_DELETE);
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"P0", "P1", "P2"}));
    const CLaunchButton* button = bar->m_pButtons[1];
    EXPECT_FALSE(button->m_bPressed);
    EXPECT_FALSE(button->m_bTracking);
    EXPECT_EQ(::GetCapture(), (HWND)0);
    EXPECT_EQ(desk.Pixel(b1.left + 1, b1.top + 20), 0xFFFFFFu) << "still drawn sunken";
    desk.Key(VK_DELETE);
    EXPECT_EQ(desk.Boxes().size(), 1u) << "Delete with nothing held asked again";
}

// Another window of the program takes the capture while a button is held (Windows tells the
// button nothing): when the pointer comes back over the button, the press is over, and the
// release over it starts nothing.
TEST_F(ButtonsTest, AButtonWhoseCaptureWasTakenIsNoLongerPressed)
{
    std::string marker = desk.TempDir() + "/marker";
    std::string script = MakeFile("run.sh", "#!/bin/sh\ntouch " + marker + "\n", 0755);
    WritePrp({PrpButton{Dos(script)}, PrpButton{Dos(script)}});
    Start();
    CRect b = ButtonRect(0);
    desk.Press(b.left + 19, b.top + 19);
    ASSERT_TRUE(bar->m_pButtons[0]->m_bTracking);
    const unsigned started = win16::ChildrenStarted();
    ::SetCapture(bar->m_pButtons[1]->m_hWnd);
    ::ReleaseCapture();
    desk.MoveTo(b.left + 20, b.top + 20);
    EXPECT_FALSE(bar->m_pButtons[0]->m_bPressed);
    EXPECT_FALSE(bar->m_pButtons[0]->m_bTracking);
    EXPECT_EQ(desk.Pixel(b.left + 1, b.top + 20), 0xFFFFFFu) << "still drawn sunken";
    desk.Release(b.left + 20, b.top + 20);
    EXPECT_EQ(win16::ChildrenStarted(), started) << "a press that lost the mouse started its program";
    EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ButtonsTest, LaunchStartsTheProgramInItsDirectoryWithOneBlank)
{
    std::string marker = desk.TempDir() + "/marker";
    std::string work = desk.TempDir() + "/work";
    mkdir(work.c_str(), 0755);
    std::string script = MakeFile("run.sh", "#!/bin/sh\necho \"$(pwd)|$#|$*\" > " + marker + "\n", 0755);
    WritePrp({PrpButton{Dos(script), "", "", Dos(work)}});
    Start();
    CRect b = ButtonRect(0);
    const unsigned started = win16::ChildrenStarted();
    desk.Click(b.left + 19, b.top + 19);
    EXPECT_EQ(win16::ChildrenStarted(), started + 1) << "the start is over when the click is";
    ASSERT_TRUE(WaitForFile(marker));
    EXPECT_EQ(ReadFile(marker), work + "|0|\n");
    EXPECT_TRUE(desk.Boxes().empty());
    // The working directory stays current for the bar.
    EXPECT_EQ(win16::CurrentHostDir(), work);
}

TEST_F(ButtonsTest, CaptionizePullsTheBarUpAfterALaunch)
{
    std::string script = MakeFile("ok.sh", "#!/bin/sh\nexit 0\n", 0755);
    WritePrp({PrpButton{Dos(script), "a"}});
    WriteIni("[Skimbell]\nCaptionize=1\n");
    Start();
    CRect b = ButtonRect(0);
    desk.Click(b.left + 19, b.top + 19);
    EXPECT_FALSE(bar->m_bDropped);
    EXPECT_EQ(BarRect().Height(), 17);
}

struct FailCase {
    const char* name;
    const char* content;
    mode_t mode;
    bool exists;
    const char* message;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }


class LaunchFailureTest : public ButtonsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LaunchFailureTest, ShowsTheTextOfItsCodeOwnedByTheButton)
{
    const FailCase& c = GetParam();
    std::string path = desk.TempDir() + "/prog";
    if (c.exists)
        MakeFile("prog", c.content, c.mode);
    WritePrp({PrpButton{Dos(path)}});
    Start();
    CRect b = ButtonRect(0);
    desk.Click(b.left + 19, b.top + 19);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    // Owned by the button, that is by the top-level window it belongs to.
    EXPECT_EQ(desk.Boxes()[0].owner, bar->m_hWnd);
    EXPECT_EQ(desk.Boxes()[0].style, (UINT)MB_ICONSTOP);
    EXPECT_TRUE(bar->m_bDropped);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchFailureTest, ::testing::Values(
    FailCase{"Missing", "", 0, false, "File was not found."},
    FailCase{"NotExecutable", "#!/bin/sh\n", 0644, true,
             "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonsTest, ClickWithoutAProgramDoesNothing)
{
    WritePrp({PrpButton{""}});
    Start();
    CRect b = ButtonRect(0);
    desk.Press(b.left + 19, b.top + 19);
    EXPECT_FALSE(bar->m_pButtons[0]->m_bPressed);
    desk.Release(b.left + 19, b.top + 19);
    EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ButtonsTest, ReleaseOutsideStartsNothing)
{
    std::string marker = desk.TempDir() + "/marker";
    std::string script = MakeFile("run.sh", "#!/bin/sh\ntouch " + marker + "\n", 0755);
    WritePrp({PrpButton{Dos(script)}});
    Start();
    CRect b = ButtonRect(0);
    const unsigned started = win16::ChildrenStarted();
    desk.Press(b.left + 19, b.top + 19);
    EXPECT_TRUE(bar->m_pButtons[0]->m_bPressed);
    desk.MoveTo(b.left + 100, b.top + 19);
    EXPECT_FALSE(bar->m_pButtons[0]->m_bPressed);
    desk.Release(b.left + 100, b.top + 19);
    EXPECT_EQ(win16::ChildrenStarted(), started);
}

TEST_F(ButtonsTest, DroppedIconFileShowsItsIconAndKeepsItsImage)
{
    WritePrp({});
    Start();
    std::string ico = MakeFile("BLUE.ICO", MakeIco(12));
    desk.Drop(BarRect().left + 10, BarRect().top + 20, {ico});
    ASSERT_EQ(bar->m_nButtons, 1u);
    const CLaunchButton* button = bar->m_pButtons[0];
    EXPECT_EQ(std::string(button->m_record.szIconFile), Dos(ico));
    EXPECT_EQ(button->m_record.nIconIndex, 0);
    ASSERT_NE(button->m_hIcon, 0);
    EXPECT_EQ(button->m_record.nIconDataSize, (WORD)::GlobalSize(button->m_hIcon));
    CRect b = ButtonRect(0);
    EXPECT_EQ(desk.Pixel(b.left + 3 + 20, b.top + 3 + 20), 0x0000FFu);
    EXPECT_EQ(desk.Pixel(b.left + 3 + 1, b.top + 3 + 1), 0xC0C0C0u);  // transparent corner
    EXPECT_EQ(ReadFile(PrpPath()).size(), 12u + 518u + button->m_record.nIconDataSize);

    // The next start takes the image from the button file without the icon file.
    ::DestroyWindow(barHwnd);
    app.reset();
    unlink(ico.c_str());
    Start();
    ASSERT_EQ(bar->m_nButtons, 1u);
    b = ButtonRect(0);
    EXPECT_EQ(desk.Pixel(b.left + 3 + 20, b.top + 3 + 20), 0x0000FFu);
}

TEST_F(ButtonsTest, AnotherDisplayDepthRebuildsTheIconsAndSavesAtOnce)
{
    std::string ico = MakeFile("RED.ICO", MakeIco(9));
    std::string gone = desk.TempDir() + "/GONE.ICO";
    PrpButton withIcon{"A", "", Dos(ico), "", 0};
    withIcon.iconData.assign(200, 0x55);  // an image of another depth: not used
    PrpButton lost{"B", "", Dos(gone), "", 0};
    lost.iconData.assign(100, 0x55);
    WritePrp({withIcon, lost}, 4);
    Start();
    ASSERT_EQ(bar->m_nButtons, 2u);
    EXPECT_NE(bar->m_pButtons[0]->m_hIcon, 0);
    EXPECT_EQ(bar->m_pButtons[1]->m_hIcon, 0);
    EXPECT_EQ(bar->m_pButtons[1]->m_record.nIconDataSize, 0);
    std::string saved = ReadFile(PrpPath());
    EXPECT_EQ((uint8_t)saved[8], 24);
    EXPECT_EQ(saved.size(), 12u + 518u + bar->m_pButtons[0]->m_record.nIconDataSize + 518u);
    CRect b = ButtonRect(0);
    EXPECT_EQ(desk.Pixel(b.left + 3 + 20, b.top + 3 + 20), 0xFF0000u);
}

TEST(DirectoryOfPathTest, Table)
{
    struct Case { const char* source; const char* result; } cases[] = {
        {"C:\\APPS\\PROG.EXE", "C:\\APPS"}, {"C:\\PROG.EXE", "C:"}, {"C:PROG.EXE", "C:\\"},
        {"PROG.EXE", "PROG.EXE"}, {"\\PROG.EXE", ""}, {"", ""}, {"C:\\A\\B\\", "C:\\A\\B"},
    };
    for (const Case& c : cases) {
        char dest[128];
        DirectoryOfPath(dest, c.source);
        EXPECT_STREQ(dest, c.result) << c.source;
    }
}

}  // namespace

namespace {

// Dropped icon files that claim far more than any icon has: each costs the bar almost nothing,
// says that its icon could not be read, and still becomes a button.
struct BombCase {
    const char* name;
    std::vector<uint8_t> (*make)(uint32_t entries);
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }

class IconBombTest : public ButtonsTest, public ::testing::WithParamInterface<BombCase> {};

long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

TEST_P(IconBombTest, DropCostsLittleAndSaysSo)
{
    std::vector<uint8_t> bytes = GetParam().make(65535);
    std::string path = MakeFile(GetParam().name, std::string(bytes.begin(), bytes.end()));
    WritePrp(Buttons(1));
    int status = 0;
    std::string result = RunInChild(
        [&] {
            Start();
            // A reader that took the file at its word would ask for tens of GiB: the child may
            // have 256 MB more than it has now, so that such a reader fails instead of swapping.
            struct rlimit limit;
            long size = StatusKb("VmSize:");
            limit.rlim_cur = limit.rlim_max = rlim_t(size + 256 * 1024) * 1024;
            setrlimit(RLIMIT_AS, &limit);
            std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
            long before = StatusKb("VmRSS:");
            desk.Drop(BarRect().left + 10, BarRect().top + 20, {path});
            long peak = StatusKb("VmHWM:");
            std::string out = std::to_string(peak - before) + "\n" + std::to_string(bar->m_nButtons) + "\n" +
                              std::to_string(bar->m_pButtons[0]->m_hIcon != 0) + "\n" +
                              bar->m_pButtons[0]->m_record.szFile + "\n";
            for (const std::string& text : BoxTexts())
                out += text + "\n";
            return out;
        },
        &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = result.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(result.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 5u) << result;
    long grownKb = std::stol(lines[0]);
    std::cout << GetParam().name << " (" << bytes.size() / 1024 << " KB): the drop raised the peak by " << grownKb
              << " KB\n";
    EXPECT_LT(grownKb, 4 * 1024) << "the peak grew by more than 4 MB";
    EXPECT_EQ(lines[1], "2") << "the dropped file is a button";
    EXPECT_EQ(lines[2], "0") << "without an icon";
    EXPECT_EQ(lines[3], Dos(path));
    EXPECT_EQ(lines[4], "The icon of this file could not be read. The button has no icon.");
}

INSTANTIATE_TEST_SUITE_P(Bombs, IconBombTest, ::testing::Values(
    BombCase{"OLDAPP.EXE", [](uint32_t n) { return iconbombs::NeBomb(n); }},
    BombCase{"MANY.ICO", [](uint32_t n) { return iconbombs::IcoBomb(n); }}),
    [](const auto& info) { return std::string(info.param.name).substr(0, std::string(info.param.name).find('.')); });

}  // namespace

// A face keeps its brush and shadow pen from one button to the next; when the system colours
// change, the next paint draws in the new ones, and each paint adds no GDI object.
TEST_F(ButtonsTest, AFaceIsDrawnInTheSystemColoursOfItsPaint)
{
    WritePrp(Buttons(2));
    Start();
    CRect b = ButtonRect(1);
    EXPECT_EQ(desk.Pixel(b.left + 2, b.top + 2), 0xC0C0C0u) << "face";
    EXPECT_EQ(desk.Pixel(b.right - 1, b.top + 10), 0x808080u) << "shadow";
    const INT16 elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW};
    const COLORREF colours[] = {RGB(0, 128, 128), RGB(0, 0, 128)};
    ::SetSysColors(2, elements, colours);
    int brushes = win16::LiveHandles(win16::HandleKind::Brush);
    int pens = win16::LiveHandles(win16::HandleKind::Pen);
    for (int round = 0; round < 2; round++) {
        for (UINT i = 0; i < bar->m_nButtons; ++i)
            ::InvalidateRect(bar->m_pButtons[i]->m_hWnd, nullptr, FALSE);
        desk.Pump();
        EXPECT_EQ(desk.Pixel(b.left + 2, b.top + 2), 0x008080u) << "face, round " << round;
        EXPECT_EQ(desk.Pixel(b.right - 1, b.top + 10), 0x000080u) << "shadow, round " << round;
        EXPECT_EQ(desk.Pixel(b.left + 1, b.top + 10), 0xFFFFFFu) << "light, round " << round;
        EXPECT_EQ(win16::LiveHandles(win16::HandleKind::Brush), brushes) << round;
        EXPECT_EQ(win16::LiveHandles(win16::HandleKind::Pen), pens) << round;
    }
}
