// The end-to-end harness: a private Xvfb (and, when asked, an openbox) for one test, a
// temporary folder with its own $WIN16_HOME, the programs copied into it and started there,
// and the X tools that drive and read them (xdotool, xwininfo, xprop, import). Everything it
// starts is ended by process group in the destructor.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A screenshot: the PNG (path printed for people) and its pixels, 0xRRGGBB.
struct Image {
    std::string path;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const;
};

// A started process whose standard input and output are ours (for x11probe).
struct Piped {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffered;
};

class Harness {
public:
    struct Options {
        bool windowManager = false;
        std::vector<std::string> xvfbArgs;  // more arguments for Xvfb ("-extension", "MIT-SHM")
    };
    static Options WithWindowManager()
    {
        Options o;
        o.windowManager = true;
        return o;
    }
    Harness() : Harness(Options{}) {}
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // False when Xvfb (or the window manager) could not start; Problem() says why.
    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    const std::string& Display() const { return display_; }
    const std::string& Dir() const { return dir_; }
    std::string Home() const { return dir_ + "/home"; }

    // Copies BIN_DIR/name into Dir()/sub/ and returns the copy's path ("" when it is missing).
    std::string CopyProgram(const std::string& name, const std::string& sub = "app");
    static std::string BinPath(const std::string& name);
    void WriteFile(const std::string& path, const std::string& text);
    static std::string ReadFile(const std::string& path);

    // Starts a program on the private display in its own process group, with $WIN16_HOME and
    // WIN16_TEST_NO_HOST_EXIT=1 set; its output goes to Dir()/NAME.out. Extra "KEY=VALUE" pairs
    // go into its environment, in place of the harness's own of that name.
    pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                const std::string& cwd = "");
    Piped StartPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    bool Send(Piped& p, const std::string& line);
    // The next line of the process's output that starts with `prefix`, within the time.
    bool ReadLine(Piped& p, const std::string& prefix, std::string* line, int timeoutMs = 5000);
    // Runs a command to its end (at most timeoutMs); its exit status, or -1.
    int Run(const std::vector<std::string>& argv, std::string* output = nullptr, int timeoutMs = 10000);
    bool Exited(pid_t pid, int timeoutMs, int* status = nullptr);
    void Stop(pid_t pid);
    // Ends the X server (and the window manager) at once, as a crash or a logout does.
    void KillDisplay();

    // Windows: the visible top-level windows of a process, waiting until one appears.
    std::vector<std::string> WindowsOf(pid_t pid);
    std::string WaitWindowOf(pid_t pid, int timeoutMs = 10000);
    std::string WaitWindowNamed(const std::string& name, int timeoutMs = 10000);
    Geometry WindowGeometry(const std::string& window);
    std::string Property(const std::string& window, const std::string& name);
    std::string ActiveWindow();

    // Input, in screen pixels.
    void MouseMove(int x, int y);
    void Click(int x, int y, int button = 1);
    void Key(const std::string& keys, const std::string& window = "");
    void Activate(const std::string& window);

    // A screenshot of the whole screen; its path is printed.
    Image Screenshot(const std::string& name);

    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

    // A CI run (CI=true) must run every end-to-end test: what is missing fails it.
    static bool MustRun();

private:
    bool StartXvfb(const std::vector<std::string>& extra);
    void RemoveServerFiles();
    bool StartWindowManager();
    std::vector<std::string> Environment(const std::vector<std::string>& extra) const;
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& cwd, int stdinFd, int stdoutFd);

    std::string problem_;
    std::string dir_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::vector<pid_t> started_;
};

// The case names of a suite run with a window manager (true) and without (false).
inline std::string WindowManagerName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "Openbox" : "NoWindowManager";
}

}  // namespace e2e

// A test that cannot run here (no Xvfb, no xdotool, a program not built) is skipped, except on
// a CI run, where it fails.
#define E2E_UNAVAILABLE(why)                                   \
    do {                                                       \
        if (e2e::Harness::MustRun())                           \
            GTEST_FAIL() << "end-to-end test cannot run: " << why; \
        GTEST_SKIP() << "end-to-end test skipped: " << why;    \
    } while (0)

#define E2E_REQUIRE(harness)                     \
    do {                                         \
        if (!(harness).Ready())                  \
            E2E_UNAVAILABLE((harness).Problem()); \
    } while (0)
