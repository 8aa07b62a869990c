// How long a launch takes: from the call of WinExec to the first instruction of the started
// program. The child is a tiny static C program, compiled here, that reads the monotonic clock
// first thing and writes it into a FIFO; the figure is that time minus the time before WinExec.
// "return_us" is how long WinExec itself took to come back.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/api/windows.h"
#include "platform/kernel/Dos.h"

namespace {

const char kStampSource[] =
    "#include <fcntl.h>\n#include <time.h>\n#include <unistd.h>\n"
    "int main(int argc, char** argv) {\n"
    "  struct timespec ts; clock_gettime(CLOCK_MONOTONIC, &ts);\n"
    "  if (argc < 2) return 1;\n"
    "  int fd = open(argv[1], O_WRONLY); if (fd < 0) return 2;\n"
    "  return write(fd, &ts, sizeof ts) == sizeof ts ? 0 : 3;\n"
    "}\n";

struct LaunchBenchSetup {
    std::string dir, stamp, fifo, dosStamp, dosFifo, pathName;
    int readFd = -1, keepOpenFd = -1;
    bool ready = false;

    LaunchBenchSetup()
    {
        char tmpl[] = "/tmp/win16-launch-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        if (!std::getenv("WIN16_HOME")) {
            setenv("WIN16_HOME", (dir + "/home").c_str(), 1);
            win16::ResetDosForTest();
        }
        std::ofstream(dir + "/stamp.c") << kStampSource;
        stamp = dir + "/stamp";
        std::string cc = "cc -O2 -static -o " + stamp + " " + dir + "/stamp.c 2>/dev/null || cc -O2 -o " + stamp +
                         " " + dir + "/stamp.c";
        if (std::system(cc.c_str()) != 0)
            return;
        // The bare-name run finds the program on PATH, after the Windows directory.
        pathName = "launchstamp";
        std::filesystem::create_directories(dir + "/path");
        std::filesystem::copy_file(stamp, dir + "/path/" + pathName);
        std::string path = dir + "/path:" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);

        fifo = dir + "/fifo";
        mkfifo(fifo.c_str(), 0600);
        readFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        keepOpenFd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // no end-of-file between children
        dosStamp = win16::HostToDos(stamp);
        dosFifo = win16::HostToDos(fifo);
        ready = readFd >= 0 && keepOpenFd >= 0;
    }

    ~LaunchBenchSetup()
    {
        close(readFd);
        close(keepOpenFd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The child's clock reading, waiting for it at most a second.
    bool ReadStamp(timespec* ts)
    {
        size_t got = 0;
        char* p = reinterpret_cast<char*>(ts);
        while (got < sizeof *ts) {
            pollfd pfd{readFd, POLLIN, 0};
            int n = poll(&pfd, 1, 1000);
            if (n < 0 && errno == EINTR)  // the end of an earlier child
                continue;
            if (n <= 0)
                return false;
            ssize_t r = read(readFd, p + got, sizeof *ts - got);
            if (r > 0)
                got += static_cast<size_t>(r);
        }
        return true;
    }
};

LaunchBenchSetup& setup()
{
    static LaunchBenchSetup s;
    return s;
}

double seconds(const timespec& ts) { return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9; }

void runLaunches(benchmark::State& state, const std::string& cmdLine)
{
    LaunchBenchSetup& s = setup();
    if (!s.ready) {
        state.SkipWithError("cannot compile the stamp program or make the FIFO");
        return;
    }
    double returned = 0;
    for (auto _ : state) {
        timespec before, after, child;
        clock_gettime(CLOCK_MONOTONIC, &before);
        UINT r = WinExec(cmdLine.c_str(), SW_SHOWNORMAL);
        clock_gettime(CLOCK_MONOTONIC, &after);
        if (r < 32 || !s.ReadStamp(&child)) {
            state.SkipWithError("the stamp program did not start");
            return;
        }
        state.SetIterationTime(seconds(child) - seconds(before));
        returned += seconds(after) - seconds(before);
    }
    state.counters["return_us"] =
        benchmark::Counter(returned * 1e6 / double(state.iterations()));
}

void BM_WinExecToFirstInstruction(benchmark::State& state)
{
    runLaunches(state, setup().dosStamp + " " + setup().dosFifo);
}
BENCHMARK(BM_WinExecToFirstInstruction)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WinExecBareNameToFirstInstruction(benchmark::State& state)
{
    runLaunches(state, setup().pathName + " " + setup().dosFifo);
}
BENCHMARK(BM_WinExecBareNameToFirstInstruction)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
