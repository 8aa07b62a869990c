#include "Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Openbox as a plain desktop has it: click to focus and raise, new windows focused, Alt+F4
// closes. Written out so that no configuration of the machine changes the tests.
const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

}  // namespace

uint32_t Image::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFFFFu;
    return pixels[static_cast<size_t>(y) * width + x];
}

namespace {

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string LockOf(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
std::string SocketOf(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

// The process a display's lock file names; 0 when there is none or it is unreadable.
pid_t LockHolder(int number)
{
    std::ifstream in(LockOf(number));
    long pid = 0;
    return in >> pid ? pid_t(pid) : 0;
}

// A display number is taken while its lock names a living server. The lock and socket of a
// server that was killed at once stay behind; an X server starting on that number replaces
// them, so such a number is free.
bool DisplayTaken(int number)
{
    pid_t holder = LockHolder(number);
    if (holder > 0)
        return kill(holder, 0) == 0 || errno != ESRCH;
    return fs::exists(LockOf(number)) || fs::exists(SocketOf(number));
}

}  // namespace

bool Harness::MustRun()
{
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

Harness::Harness(const Options& options)
{
    // The tools every test drives or reads the programs with, and the package that has each.
    static const char* const kTools[][2] = {
        {"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"xdpyinfo", "x11-utils"},
        {"xwininfo", "x11-utils"}, {"xprop", "x11-utils"}, {"import", "imagemagick"}};
    for (const auto& tool : kTools)
        if (!OnPath(tool[0])) {
            problem_ = std::string(tool[0]) + " is not installed (apt-get install " + tool[1] + ")";
            return;
        }
    if (options.windowManager && !OnPath("openbox")) {
        problem_ = "openbox is not installed (apt-get install openbox)";
        return;
    }
    char templ[] = "/tmp/win16-e2e-XXXXXX";
    if (!mkdtemp(templ)) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    dir_ = templ;
    fs::create_directories(Home());
    fs::create_directories(dir_ + "/xdg");
    fs::create_directories(dir_ + "/run");
    fs::create_directories(dir_ + "/user/.local/share");
    fs::create_directories(dir_ + "/user/.cache");
    fs::permissions(dir_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
    if (!StartXvfb(options.xvfbArgs))
        return;
    if (options.windowManager)
        StartWindowManager();
}

Harness::~Harness()
{
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        Stop(*it);
    if (wm_ > 0)
        Stop(wm_);
    if (xvfb_ > 0) {
        Stop(xvfb_);
        RemoveServerFiles();
    }
    // A failed test keeps its folder (screenshots, logs) for a look.
    if (!dir_.empty() && !::testing::Test::HasFailure() && !std::getenv("E2E_KEEP")) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    } else if (!dir_.empty()) {
        std::printf("e2e: files kept in %s\n", dir_.c_str());
    }
}

std::vector<std::string> Harness::Environment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::string key = s.substr(0, s.find('='));
        // The desktop's session manager is not ours to register with either.
        if (key == "DISPLAY" || key.rfind("WIN16_", 0) == 0 || key == "XDG_CONFIG_HOME" ||
            key == "HOME" || key == "XDG_DATA_HOME" || key == "XDG_CACHE_HOME" || key == "XDG_STATE_HOME" ||
            key == "XDG_RUNTIME_DIR" || key == "E2EPROG_LOG" || key == "XAUTHORITY" ||
            key == "SESSION_MANAGER" || key == "ICEAUTHORITY")
            continue;
        env.push_back(s);
    }
    env.push_back("DISPLAY=" + display_);
    env.push_back("WIN16_HOME=" + Home());
    // Nothing a test starts may end the real session or reboot the machine.
    env.push_back("WIN16_TEST_NO_HOST_EXIT=1");
    env.push_back("XDG_CONFIG_HOME=" + dir_ + "/xdg");
    // The user's other folders too: what an opener or a started program keeps for the user.
    env.push_back("HOME=" + dir_ + "/user");
    env.push_back("XDG_DATA_HOME=" + dir_ + "/user/.local/share");
    env.push_back("XDG_CACHE_HOME=" + dir_ + "/user/.cache");
    env.push_back("XDG_STATE_HOME=" + dir_ + "/user/.local/state");
    // The programs' session (its sockets and instance locks) stays inside the test's folder too.
    env.push_back("XDG_RUNTIME_DIR=" + dir_ + "/run");
    env.push_back("ICEAUTHORITY=" + dir_ + "/iceauthority");
    // An extra pair replaces one of the same name (getenv takes the first).
    for (const std::string& e : extra) {
        std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&key](const std::string& s) { return s.rfind(key, 0) == 0; });
        env.push_back(e);
    }
    return env;
}

pid_t Harness::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd, int stdinFd, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 2);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

bool Harness::StartXvfb(const std::vector<std::string>& extra)
{
    std::mt19937 random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    int logFd = open((dir_ + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int number = 90 + static_cast<int>(random() % 400);
        if (DisplayTaken(number))
            continue;
        display_ = ":" + std::to_string(number);
        std::vector<std::string> argv = {"Xvfb", display_, "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-noreset"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        pid_t pid = Spawn(argv, Environment({}), "", -1, logFd);
        if (pid < 0) {
            problem_ = "Xvfb is not installed (apt-get install xvfb)";
            close(logFd);
            return false;
        }
        auto start = Clock::now();
        bool up = false;
        while (MsSince(start) < 10000) {
            if (Exited(pid, 0))
                break;
            // The server that answers must be ours: another test may have taken the number
            // a moment before, and ours then gives up on it.
            if (Run({"xdpyinfo", "-display", display_}, nullptr, 2000) == 0) {
                up = LockHolder(number) == pid;
                break;
            }
            SleepMs(50);
        }
        if (up) {
            xvfb_ = pid;
            close(logFd);
            return true;
        }
        Stop(pid);
    }
    close(logFd);
    problem_ = "Xvfb did not start (see " + dir_ + "/xvfb.log; are xvfb and x11-utils installed?)";
    display_.clear();
    return false;
}

bool Harness::StartWindowManager()
{
    fs::create_directories(dir_ + "/xdg/openbox");
    WriteFile(dir_ + "/xdg/openbox/rc.xml", kOpenboxConfig);
    int logFd = open((dir_ + "/openbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    wm_ = Spawn({"openbox", "--sm-disable", "--config-file", dir_ + "/xdg/openbox/rc.xml"},
                Environment({}), "", -1, logFd);
    close(logFd);
    if (wm_ < 0) {
        problem_ = "openbox is not installed (apt-get install openbox)";
        return false;
    }
    bool up = WaitUntil([this] {
        std::string out;
        return Run({"xprop", "-display", display_, "-root", "_NET_SUPPORTING_WM_CHECK"}, &out, 2000) == 0 &&
               out.find("window id") != std::string::npos;
    }, 10000);
    if (!up)
        problem_ = "openbox did not start (see " + dir_ + "/openbox.log)";
    return up;
}

std::string Harness::BinPath(const std::string& name)
{
    return std::string(BIN_DIR) + "/" + name;
}

std::string Harness::CopyProgram(const std::string& name, const std::string& sub)
{
    std::string from = BinPath(name);
    if (!fs::exists(from))
        return "";
    fs::create_directories(dir_ + "/" + sub);
    std::string to = dir_ + "/" + sub + "/" + name;
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "";
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::add, ec);
    return to;
}

void Harness::WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Harness::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t Harness::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd)
{
    std::string name = fs::path(argv.at(0)).filename().string();
    int logFd = open((dir_ + "/" + name + ".out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = Spawn(argv, Environment(env), cwd, -1, logFd);
    close(logFd);
    if (pid > 0)
        started_.push_back(pid);
    return pid;
}

Piped Harness::StartPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    Piped p;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return p;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return p;
    }
    p.pid = Spawn(argv, Environment(env), "", in[0], out[1]);
    close(in[0]);
    close(out[1]);
    p.in = in[1];
    p.out = out[0];
    if (p.pid > 0)
        started_.push_back(p.pid);
    return p;
}

bool Harness::Send(Piped& p, const std::string& line)
{
    std::string text = line + "\n";
    signal(SIGPIPE, SIG_IGN);
    return write(p.in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool Harness::ReadLine(Piped& p, const std::string& prefix, std::string* line, int timeoutMs)
{
    auto start = Clock::now();
    for (;;) {
        size_t nl;
        while ((nl = p.buffered.find('\n')) != std::string::npos) {
            std::string l = p.buffered.substr(0, nl);
            p.buffered.erase(0, nl + 1);
            if (l.rfind(prefix, 0) == 0) {
                if (line)
                    *line = l;
                return true;
            }
        }
        int left = timeoutMs - MsSince(start);
        if (left <= 0)
            return false;
        pollfd fd{p.out, POLLIN, 0};
        if (poll(&fd, 1, left) <= 0)
            return false;
        char buf[4096];
        ssize_t n = read(p.out, buf, sizeof buf);
        if (n <= 0)
            return false;
        p.buffered.append(buf, static_cast<size_t>(n));
    }
}

int Harness::Run(const std::vector<std::string>& argv, std::string* output, int timeoutMs)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = Spawn(argv, Environment({}), "", -1, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    std::string text;
    auto start = Clock::now();
    bool timedOut = false;
    for (;;) {
        int left = timeoutMs - MsSince(start);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, left) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (timedOut)
        kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = text;
    if (timedOut || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool Harness::Exited(pid_t pid, int timeoutMs, int* status)
{
    auto start = Clock::now();
    for (;;) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            if (status)
                *status = st;
            std::erase(started_, pid);
            return true;
        }
        if (MsSince(start) >= timeoutMs)
            return false;
        SleepMs(20);
    }
}

void Harness::KillDisplay()
{
    if (wm_ > 0)
        Stop(wm_);
    wm_ = -1;
    if (xvfb_ > 0) {
        kill(xvfb_, SIGKILL);
        Exited(xvfb_, 5000);
        RemoveServerFiles();
    }
    xvfb_ = -1;
}

// A server killed at once leaves its lock and socket in /tmp; they are removed while the lock
// still names our server, so that no run of the tests leaves display numbers behind.
void Harness::RemoveServerFiles()
{
    int number = display_.size() > 1 ? std::atoi(display_.c_str() + 1) : -1;
    if (number < 0 || xvfb_ <= 0 || LockHolder(number) != xvfb_)
        return;
    unlink(SocketOf(number).c_str());
    unlink(LockOf(number).c_str());
}

void Harness::Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    if (!Exited(pid, 2000)) {
        kill(-pid, SIGKILL);
        Exited(pid, 2000);
    }
    kill(-pid, SIGKILL);  // whatever the group left behind
}

std::vector<std::string> Harness::WindowsOf(pid_t pid)
{
    std::string out;
    Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, &out, 5000);
    return Lines(out);
}

std::string Harness::WaitWindowOf(pid_t pid, int timeoutMs)
{
    std::string found;
    WaitUntil([&] {
        auto windows = WindowsOf(pid);
        if (windows.empty())
            return false;
        found = windows.front();
        return true;
    }, timeoutMs);
    return found;
}

std::string Harness::WaitWindowNamed(const std::string& name, int timeoutMs)
{
    std::string found;
    WaitUntil([&] {
        std::string out;
        Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &out, 5000);
        auto windows = Lines(out);
        if (windows.empty())
            return false;
        found = windows.front();
        return true;
    }, timeoutMs);
    return found;
}

Geometry Harness::WindowGeometry(const std::string& window)
{
    std::string out;
    Geometry g;
    Run({"xwininfo", "-id", window}, &out, 5000);
    for (const std::string& line : Lines(out)) {
        auto value = [&line](const char* key, int* into) {
            size_t at = line.find(key);
            if (at != std::string::npos)
                *into = std::atoi(line.c_str() + at + std::strlen(key));
        };
        value("Absolute upper-left X:", &g.x);
        value("Absolute upper-left Y:", &g.y);
        value("Width:", &g.width);
        value("Height:", &g.height);
    }
    return g;
}

std::string Harness::Property(const std::string& window, const std::string& name)
{
    std::string out;
    Run({"xprop", "-id", window, name}, &out, 5000);
    return out;
}

std::string Harness::ActiveWindow()
{
    std::string out;
    Run({"xdotool", "getactivewindow"}, &out, 5000);
    auto lines = Lines(out);
    return lines.empty() ? "" : lines.front();
}

void Harness::MouseMove(int x, int y)
{
    Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

void Harness::Click(int x, int y, int button)
{
    Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void Harness::Key(const std::string& keys, const std::string& window)
{
    std::vector<std::string> argv = {"xdotool", "key"};
    if (!window.empty()) {
        argv.push_back("--window");
        argv.push_back(window);
    }
    std::istringstream in(keys);
    for (std::string k; in >> k;)
        argv.push_back(k);
    Run(argv);
}

void Harness::Activate(const std::string& window)
{
    Run({"xdotool", "windowactivate", window});
}

Image Harness::Screenshot(const std::string& name)
{
    Image image;
    image.path = dir_ + "/" + name + ".png";
    if (Run({"import", "-window", "root", image.path}, nullptr, 20000) != 0)
        return image;
    std::printf("e2e: screenshot %s\n", image.path.c_str());
    std::string ppm;
    const char* convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
    if (Run({convert, image.path, "-depth", "8", "ppm:-"}, &ppm, 20000) != 0)
        return image;
    // P6 WIDTH HEIGHT MAXVAL, then rows of RGB bytes.
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0)
        return image;
    size_t count = static_cast<size_t>(image.width) * image.height;
    size_t offset = static_cast<size_t>(in.tellg());
    if (ppm.size() < offset + count * 3)
        return image;
    image.pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + offset);
    for (size_t i = 0; i < count; ++i, p += 3)
        image.pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    return image;
}

bool Harness::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    auto start = Clock::now();
    for (;;) {
        if (condition())
            return true;
        if (MsSince(start) >= timeoutMs)
            return false;
        SleepMs(50);
    }
}

}  // namespace e2e
