// Resource lookup by name and string loading, over a table of the test's own; CString's
// members that reach the kernel; system information.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "platform/common/Handles.h"
#include "platform/kernel/Resources.h"
#include "platform/kernel/SysInfo.h"

namespace {

const win16res::String kStrings[] = {
    {2, "File was not found."},
    {9, "%u%% Free"},
    {20, "a\xC3\xA9z"},
    {21, ""},
    {57344, "Skimbell"},
};
const win16res::MenuItem kItems[] = {{100, 0, "&About", 0}};
const win16res::Menu kMenus[] = {
    {{0, "SKIMBELL"}, kItems, 1},
    {{113, nullptr}, kItems, 1},
};
const win16res::Accelerators kAccels[] = {{{113, nullptr}, nullptr, 0}};
const win16res::Icon kIcons[] = {{{0, "SKIMBELL"}, nullptr, 0}, {{1, nullptr}, nullptr, 0}};
const win16res::Table kTable = {
    kStrings, 5, kMenus, 2, kAccels, 1, nullptr, 0, kIcons, 2, nullptr, 0, nullptr, 0,
};

class ResourceLookupTest : public ::testing::Test {
protected:
    void SetUp() override { win16::SetResourcesForTest(&kTable); }
    void TearDown() override { win16::SetResourcesForTest(nullptr); }
};

TEST_F(ResourceLookupTest, NamesByNumberStringOrHash)
{
    EXPECT_EQ(win16::FindMenu("SKIMBELL"), &kMenus[0]);
    EXPECT_EQ(win16::FindMenu("SkimBell"), &kMenus[0]) << "string names without regard to case";
    EXPECT_EQ(win16::FindMenu(MAKEINTRESOURCE(113)), &kMenus[1]);
    EXPECT_EQ(win16::FindMenu("#113"), &kMenus[1]);
    EXPECT_EQ(win16::FindMenu("#0113"), &kMenus[1]);
    EXPECT_EQ(win16::FindMenu("113"), nullptr) << "a string of digits is a string name";
    EXPECT_EQ(win16::FindMenu("#"), nullptr);
    EXPECT_EQ(win16::FindMenu("#70000"), nullptr);
    EXPECT_EQ(win16::FindMenu(MAKEINTRESOURCE(114)), nullptr);
    EXPECT_EQ(win16::FindMenu(nullptr), nullptr);
    EXPECT_EQ(win16::FindAccelerators(MAKEINTRESOURCE(113)), &kAccels[0]);
    EXPECT_EQ(win16::FindIcon(MAKEINTRESOURCE(1)), &kIcons[1]);
    EXPECT_EQ(win16::FindIcon("skimbell"), &kIcons[0]);
    EXPECT_EQ(win16::FindBitmap("LOGO"), nullptr) << "a table without bitmaps";
    EXPECT_EQ(win16::FindDialog(MAKEINTRESOURCE(103)), nullptr);
    EXPECT_EQ(win16::FindString(57344)->text, std::string("Skimbell"));
    EXPECT_EQ(win16::FindString(3), nullptr);
}

TEST_F(ResourceLookupTest, LoadStringCutsWhole)
{
    struct Case {
        UINT id;
        INT16 size;
        const char* expected;
    } cases[] = {
        {2, 64, "File was not found."},
        {2, 20, "File was not found."},  // exact fit
        {2, 19, "File was not found"},   // one short
        {2, 1, ""},
        {20, 4, "a\xC3\xA9"},
        {20, 3, "a"},                    // never half a UTF-8 sequence
        {21, 16, ""},
        {999, 16, ""},
    };
    for (const Case& c : cases) {
        char buf[80];
        std::memset(buf, '#', sizeof buf);
        INT16 n = LoadString(0, c.id, buf, c.size);
        EXPECT_STREQ(buf, c.expected) << c.id << " in " << c.size;
        EXPECT_EQ(size_t(n), std::strlen(c.expected)) << c.id << " in " << c.size;
        EXPECT_EQ(buf[c.size], '#');
    }
    char untouched = '#';
    EXPECT_EQ(LoadString(0, 2, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
}

TEST_F(ResourceLookupTest, CStringLoadFormatAndEdit)
{
    CString s;
    EXPECT_TRUE(s.LoadString(9));
    s.Format(s, 85);
    EXPECT_EQ(s, "85% Free");
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());

    std::string longer(3000, 'y');
    s.Format("%s|%d", longer.c_str(), -1);
    EXPECT_EQ(s.GetLength(), 3003) << "Format is not held to wsprintf's 1024 bytes";

    CString path("C:\\APPS\\SKIMBELL.EXE");
    EXPECT_EQ(path.Right(3), "EXE");
    EXPECT_EQ(path.Right(100), path);
    EXPECT_EQ(path.Right(0), "");
    EXPECT_EQ(path.Find('\\'), 2);
    EXPECT_EQ(path.ReverseFind('\\'), 7);
    EXPECT_EQ(path.Find('?'), -1);
    EXPECT_EQ(path.ReverseFind('?'), -1);
    CString word("caf\xC3\xA9");
    word.MakeUpper();
    EXPECT_EQ(word, "CAF\xC3\x89");
    word.MakeLower();
    EXPECT_EQ(word, "caf\xC3\xA9");

    char* buf = path.GetBuffer(200);
    std::strcpy(buf + 8, "DUSKLET.EXE");
    path.ReleaseBuffer();
    EXPECT_EQ(path, "C:\\APPS\\DUSKLET.EXE");
    path.GetBuffer(4);
    path.ReleaseBuffer(2);
    EXPECT_EQ(path, "C:");
}

TEST(SysInfoTest, FreeResourcePercent)
{
    struct Case {
        uint64_t used, limit;
        UINT percent;
    } cases[] = {
        {0, 1024, 100}, {512, 1024, 50}, {1023, 1024, 0}, {1000, 1024, 2},
        {1024, 1024, 0}, {2000, 1024, 0}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win16::FreeResourcePercent(c.used, c.limit), c.percent) << c.used << "/" << c.limit;
}

TEST(SysInfoTest, HostValues)
{
    DWORD flags = GetWinFlags();
    EXPECT_EQ(flags & (WF_PMODE | WF_CPU486 | WF_ENHANCED), DWORD(WF_PMODE | WF_CPU486 | WF_ENHANCED));
#if defined(__x86_64__)
    EXPECT_TRUE(flags & WF_80x87);
#endif
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03) << "3.10";
    EXPECT_GT(GetFreeSpace(0), 0u);

    UINT before = GetFreeSystemResources(GFSR_SYSTEMRESOURCES);
    EXPECT_LE(before, 100u);
    // Taking most of the handles takes most of the resources.
    std::vector<uint16_t> taken;
    int object = 0;
    while (win16::LiveHandles(win16::HandleKind::Free) > win16::HandleCapacity() / 4)
        taken.push_back(win16::AllocHandle(win16::HandleKind::Pen, &object));
    EXPECT_LE(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 25u);
    for (uint16_t h : taken)
        win16::FreeHandle(h);
    EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), before);
}

}  // namespace
