// wsprintf by the Windows rules, and the string functions of KERNEL and USER.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace {

std::string F(const char* format, ...)
{
    char buf[1100];
    std::memset(buf, '#', sizeof buf);
    va_list args;
    va_start(args, format);
    INT16 n = wvsprintf(buf, format, args);
    va_end(args);
    EXPECT_EQ(size_t(n), std::strlen(buf)) << format;
    return buf;
}

TEST(WsprintfTest, Conversions)
{
    INT16 minus = -12;
    UINT big = 65535;
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {F("%d", 0), "0"},
        {F("%d", minus), "-12"},
        {F("%d", 32767), "32767"},
        {F("%d", 65535), "-1"},             // 16 bits, signed
        {F("%i", 0x18000), "-32768"},        // the high bits of the int are not the value's
        {F("%u", big), "65535"},
        {F("%u", -1), "65535"},
        {F("%x", 0xBEEF), "beef"},
        {F("%X", 0x1BEEF), "BEEF"},
        {F("%#x", 255), "0xff"},
        {F("%#X", 255), "0XFF"},
        {F("%ld", LONG(-100000)), "-100000"},
        {F("%li", LONG(0x7FFFFFFF)), "2147483647"},
        {F("%lu", DWORD(4294967295u)), "4294967295"},
        {F("%lx", DWORD(0xDEADBEEF)), "deadbeef"},
        {F("%lX", DWORD(0xDEADBEEF)), "DEADBEEF"},
        {F("%lu KB Free", DWORD(16777216) >> 10), "16384 KB Free"},
        {F("%c%c", 'o', 'k'), "ok"},
        {F("%s", "text"), "text"},
        {F("%s", static_cast<const char*>(nullptr)), "(null)"},
        {F("%u%% Free", 85), "85% Free"},
        {F("PRP File open Failed ' %d '", 2), "PRP File open Failed ' 2 '"},
        {F("%s %s", "prog.exe", ""), "prog.exe "},
        {F("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
        {F("%05d", -42), "-0042"},
        {F("%-05d|", 7), "7    |"},                 // '-' wins over '0'
        {F("%08lX", DWORD(0xABC)), "00000ABC"},
        {F("%#06x", 0x1f), "0x001f"},
        {F("%.3s|%5.2s|%-4s|", "abcdef", "xyz", "ab"), "abc|   xy|ab  |"},
        {F("%.3d", 7), "007"},
        {F("%3c|", 'z'), "  z|"},
        {F("%q%"), "q"},                           // unknown conversions are copied
        {F("100%"), "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(WsprintfTest, PrecisionNeverSplitsUtf8)
{
    EXPECT_EQ(F("%.2s|", "a\xC3\xA9z"), "a|");
    EXPECT_EQ(F("%.3s|", "a\xC3\xA9z"), "a\xC3\xA9|");
}

TEST(WsprintfTest, UnboundedFormStopsAt1024Bytes)
{
    std::string big(2000, 'x');
    std::vector<char> buf(3000, '#');
    EXPECT_EQ(wsprintf(buf.data(), "%s%s", big.c_str(), big.c_str()), 1023);
    EXPECT_EQ(buf[1023], 0);
    EXPECT_EQ(buf[1024], '#');
}

TEST(WsprintfTest, BoundedFormNeverWritesPastBuffer)
{
    struct Case {
        UINT size;
        const char* arg;
        const char* expected;
    } cases[] = {
        {16, "abcdef", "[abcdef]"},
        {9, "abcdef", "[abcdef]"},   // exact fit
        {8, "abcdef", "[abcdef"},    // one short
        {2, "abcdef", "["},
        {1, "abcdef", ""},
        {5, "\xC3\xA9\xC3\xA9", "[\xC3\xA9"},  // a cut UTF-8 sequence is dropped whole
        {4, "\xE2\x82\xAC", "["},               // the euro sign needs three bytes
    };
    for (const Case& c : cases) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        INT16 n = wsnprintf16(buf, c.size, "[%s]", c.arg);
        EXPECT_STREQ(buf, c.expected) << c.size;
        EXPECT_EQ(size_t(n), std::strlen(c.expected)) << c.size;
        EXPECT_EQ(buf[c.size], '#') << "byte after the buffer, size " << c.size;
    }
    char untouched = '#';
    EXPECT_EQ(wsnprintf16(&untouched, 0, "%d", 5), 0);
    EXPECT_EQ(untouched, '#');
}

TEST(KernelStringTest, CopyConcatLength)
{
    char buf[16];
    EXPECT_EQ(lstrcpy(buf, "abc"), buf);
    EXPECT_STREQ(lstrcat(buf, "def"), "abcdef");
    EXPECT_EQ(lstrlen(buf), 6);
    EXPECT_EQ(lstrlen(nullptr), 0);
    struct Case {
        const char* src;
        INT16 n;
        const char* expected;
    } cases[] = {
        {"abcdef", 7, "abcdef"},
        {"abcdef", 6, "abcde"},
        {"abcdef", 1, ""},
        {"a\xC3\xA9", 3, "a"},  // n - 1 bytes would cut the e-acute
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
    };
    for (const Case& c : cases) {
        std::memset(buf, '#', sizeof buf);
        EXPECT_STREQ(lstrcpyn(buf, c.src, c.n), c.expected) << c.src << " " << c.n;
        EXPECT_EQ(buf[c.n], '#');
    }
}

TEST(KernelStringTest, CompareInWindowsOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int cmp, cmpi;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", -1, 0},  // lower case first, only as a tie-break
        {"ABC", "abd", -1, -1}, // letters decide before case
        {"B", "a", 1, 1},
        {"a", "B", -1, -1},
        {"ab", "abc", -1, -1},
        {"", "a", -1, -1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", -1, 0},  // "été" and "ÉTÉ"
        {"1", "a", -1, -1},
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(sign(lstrcmp(c.b, c.a)), -c.cmp) << c.b << " " << c.a;
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.cmpi) << c.a << " " << c.b;
    }
}

TEST(KernelStringTest, CaseConversionInPlace)
{
    char s[] = "Ab\xC3\xA9\xC3\xBF\xC5\xA1z\xC3\xB7!";  // "Abéÿšz÷!"
    EXPECT_EQ(AnsiUpper(s), s);
    EXPECT_STREQ(s, "AB\xC3\x89\xC5\xB8\xC5\xA0Z\xC3\xB7!");  // "ABÉŸŠZ÷!"
    AnsiLower(s);
    EXPECT_STREQ(s, "ab\xC3\xA9\xC3\xBF\xC5\xA1z\xC3\xB7!");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'))
        << "a character in the low word of the pointer";
}

TEST(KernelStringTest, NextAndPreviousCharacter)
{
    const char* s = "a\xC3\xA9\xE2\x82\xAC";  // a, e-acute, euro
    EXPECT_EQ(AnsiNext(s), s + 1);
    EXPECT_EQ(AnsiNext(s + 1), s + 3);
    EXPECT_EQ(AnsiNext(s + 3), s + 6);
    EXPECT_EQ(AnsiNext(s + 6), s + 6) << "the end stays the end";
    EXPECT_EQ(AnsiPrev(s, s + 6), s + 3);
    EXPECT_EQ(AnsiPrev(s, s + 3), s + 1);
    EXPECT_EQ(AnsiPrev(s, s + 1), s);
    EXPECT_EQ(AnsiPrev(s, s), s);
}

}  // namespace
