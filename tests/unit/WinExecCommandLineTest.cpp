// How WinExec splits a command line into the program and its arguments.
#include <gtest/gtest.h>

#include "platform/kernel/WinExec.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

const SplitCase kSplitCases[] = {
    {"", {}},
    {"   \t ", {}},
    {"NOTEPAD.EXE", {"NOTEPAD.EXE"}},
    {"  prog   a  b ", {"prog", "a", "b"}},
    {"prog\ta\t\tb", {"prog", "a", "b"}},
    // The launch button's "%s %s" leaves one blank after a program without parameters.
    {"C:\\APPS\\TOOL.EXE ", {"C:\\APPS\\TOOL.EXE"}},
    {"\"C:\\My Apps\\tool.exe\" \"two words\" x", {"C:\\My Apps\\tool.exe", "two words", "x"}},
    {"prog a\"b c\"d", {"prog", "ab cd"}},
    {"prog \"\" end", {"prog", "", "end"}},
    {"prog \"unclosed quote", {"prog", "unclosed quote"}},
    // No shell: these characters are text like any other.
    {"prog a;b $HOME x|y & * `id` 'q' >out", {"prog", "a;b", "$HOME", "x|y", "&", "*", "`id`", "'q'", ">out"}},
    {"prog C:\\DIR\\ \\\\server", {"prog", "C:\\DIR\\", "\\\\server"}},
};

TEST(WinExecCommandLine, SplitsIntoWords)
{
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(win16::SplitCommandLine(c.line), c.words) << "line: [" << c.line << "]";
    EXPECT_TRUE(win16::SplitCommandLine(nullptr).empty());
}

}  // namespace
