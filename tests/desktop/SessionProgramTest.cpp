// The program's module as the API gives it: the file name with its buffer cuts, the handle by
// name, and the test set-up's module seam.
#include <gtest/gtest.h>

#include "SessionTestSupport.h"

using namespace sessiontest;

namespace {

class ProgramModuleTest : public ::testing::Test {
protected:
    void SetUp() override { win16::SetModuleFileNameForTest("C:\\SKIMBELL\\SKIMBELL.EXE"); }
    void TearDown() override { win16::SetModuleFileNameForTest("C:\\SKIMBELL\\SKIMBELL.EXE"); }
    TempHome home;
};

TEST_F(ProgramModuleTest, FileNameIsCutToTheBufferWithItsZero)
{
    HINSTANCE inst = win16::Program().hInstance;
    ASSERT_NE(inst, 0);
    struct Case {
        INT16 size;
        INT16 length;
        const char* text;
    } cases[] = {
        {114, 24, "C:\\SKIMBELL\\SKIMBELL.EXE"},
        {25, 24, "C:\\SKIMBELL\\SKIMBELL.EXE"},
        {24, 23, "C:\\SKIMBELL\\SKIMBELL.EX"},
        {2, 1, "C"},
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        char buf[128];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(GetModuleFileName(inst, buf, c.size), c.length) << c.size;
        EXPECT_STREQ(buf, c.text) << c.size;
        EXPECT_EQ(buf[c.length + 1], 'x') << "wrote past the zero, size " << c.size;
    }
    char untouched[4] = "abc";
    EXPECT_EQ(GetModuleFileName(inst, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(ProgramModuleTest, ACutNeverSplitsACharacter)
{
    win16::SetModuleFileNameForTest("C:\\\xC3\x84PPS\\TOOL.EXE");  // "Ä" is two bytes
    char buf[16];
    EXPECT_EQ(GetModuleFileName(win16::Program().hInstance, buf, 5), 3);
    EXPECT_STREQ(buf, "C:\\");
    EXPECT_EQ(GetModuleFileName(win16::Program().hInstance, buf, 6), 5);
    EXPECT_STREQ(buf, "C:\\\xC3\x84");
    EXPECT_EQ(win16::Program().moduleName, "TOOL");
    EXPECT_EQ(win16::Program().hostExePath, home.C("\xC3\x84PPS/TOOL.EXE"));
}

TEST_F(ProgramModuleTest, HandleFoundByModuleName)
{
    HINSTANCE inst = win16::Program().hInstance;
    for (const char* name : {"SKIMBELL", "skimbell", "Skimbell.exe", "D:\\OTHER\\SKIMBELL.EXE"})
        EXPECT_EQ(GetModuleHandle(name), inst) << name;
    EXPECT_EQ(GetModuleHandle("DUSKLET"), 0);
    EXPECT_EQ(GetModuleHandle("SKIMBELLS"), 0);

    char buf[32];
    EXPECT_EQ(GetModuleFileName(0xBEEF, buf, sizeof buf), 0) << "not a module of this program";
}

TEST_F(ProgramModuleTest, PreviousInstanceSeam)
{
    EXPECT_EQ(win16::Program().hPrevInstance, 0);
    win16::SetPrevInstanceForTest(true);
    EXPECT_NE(win16::Program().hPrevInstance, 0);
    EXPECT_NE(win16::Program().hPrevInstance, win16::Program().hInstance);
    win16::SetPrevInstanceForTest(false);
    EXPECT_EQ(win16::Program().hPrevInstance, 0);
}

}  // namespace
