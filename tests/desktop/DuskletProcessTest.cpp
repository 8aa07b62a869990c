// DUSKLET.EXE as a process of its own on the headless backend: the requests that ask no question,
// its exit code, and a session of two real programs. Every [exit] command only writes a marker.
#include <gtest/gtest.h>

#include "SessionHelper.h"
#include "platform/backend/headless/HeadlessBackend.h"

using namespace sessiontest;

namespace {

class DuskletProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Exists(DuskletExe())) << DuskletExe() << " is not built";
        win16::SetBackend(&backend);  // the display name that the headless children use too
        files = home.root + "/helpers/";
        MakeDirs(files);
        marker = home.root + "/marker";
        home.WriteSystemIni("[exit]\n"
                            "EndSession=echo EndSession >> " + Quote(marker) + "\n"
                            "RestartWindows=echo RestartWindows >> " + Quote(marker) + "\n"
                            "RebootSystem=echo RebootSystem >> " + Quote(marker) + "\n");
    }
    void TearDown() override { win16::SetBackend(nullptr); }

    // Runs DUSKLET.EXE with the words as its command line; its exit code, or -1 when it does not
    // end (a question nobody answers would keep it waiting).
    int Run(const std::vector<std::string>& words)
    {
        std::vector<std::string> args{DuskletExe()};
        args.insert(args.end(), words.begin(), words.end());
        pid_t pid = Spawn(args, {"WIN16_BACKEND=headless"});
        int code = WaitExit(pid, 10000);
        if (code < 0)
            Stop(pid);
        return code;
    }

    TempHome home;
    win16::HeadlessBackend backend;
    std::string files, marker;
};

TEST_F(DuskletProcessTest, RequestsWithoutQuestionRunAtOnce)
{
    struct Row {
        std::vector<std::string> words;
        const char* request;
    } rows[] = {
        {{}, "EndSession"},       {{"Q"}, "EndSession"},     {{"R"}, "RestartWindows"},
        {{"B"}, "RebootSystem"},  {{"X"}, "EndSession"},     {{"q"}, "EndSession"},
        {{"rA"}, "EndSession"},   {{"bA"}, "EndSession"},    {{"Qa"}, "EndSession"},
        {{"Q", "A"}, "EndSession"}, {{"RX"}, "RestartWindows"},
    };
    for (const Row& row : rows) {
        std::string line;
        for (const std::string& w : row.words)
            line += "[" + w + "]";
        std::remove(marker.c_str());
        EXPECT_EQ(Run(row.words), 0) << line;
        EXPECT_EQ(ReadFile(marker), std::string(row.request) + "\n") << line;
    }
}

TEST_F(DuskletProcessTest, ARefusingProgramKeepsTheSessionAndDuskletEndsWithZero)
{
    Helper refuser = StartHelper("refuse", files + "refuser");
    EXPECT_EQ(Run({"Q"}), 0);
    EXPECT_FALSE(Exists(marker));
    EXPECT_TRUE(StillRunning(refuser.pid));
    EXPECT_EQ(refuser.Log(), "query\nend 0\n");
    Stop(refuser.pid);
}

TEST_F(DuskletProcessTest, AnAgreeingProgramIsEndedFirst)
{
    Helper other = StartHelper("agree", files + "other");
    EXPECT_EQ(Run({"R"}), 0);
    EXPECT_EQ(ReadFile(marker), "RestartWindows\n");
    EXPECT_EQ(WaitExit(other.pid), 0);
    EXPECT_EQ(other.Log(), "query\nend 1\n");
}

TEST_F(DuskletProcessTest, WithoutADisplayItSaysSoInOneLineAndEndsWithOne)
{
    std::string err = home.root + "/stderr";
    pid_t pid = Spawn({"/bin/sh", "-c", "exec " + Quote(DuskletExe()) + " Q 2> " + Quote(err)},
                      {"DISPLAY=:31999", "WIN16_BACKEND=x11"});
    EXPECT_EQ(WaitExit(pid), 1);
    EXPECT_EQ(ReadFile(err), "DUSKLET: cannot open display \":31999\"\n");
    EXPECT_FALSE(Exists(marker));
}

}  // namespace
