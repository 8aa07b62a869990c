#include "ChildShowWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api/windows.h"

namespace win16::x11 {

namespace {

constexpr uint32_t kGiveUpMs = 10000;

bool Due(uint32_t nowMs, uint32_t at)
{
    return static_cast<int32_t>(nowMs - at) >= 0;
}

// The C library's declaration of pidfd_open has no C linkage for C++ in the version we build
// with; the system call is the same.
int OpenPidFd(int pid)
{
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

// The process group and session of a process, from /proc.
bool ProcessGroupAndSession(int pid, int* group, int* session)
{
    int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0)
        return false;
    buf[n] = 0;
    // "pid (name) state ppid pgrp session ...": the name may hold anything but ends at the last ')'.
    const char* close = std::strrchr(buf, ')');
    char state = 0;
    int ppid = 0;
    return close && std::sscanf(close + 1, " %c %d %d %d", &state, &ppid, group, session) == 4;
}

// Whether a process of the session that `leader` led still runs.
bool SessionLives(int leader)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool lives = false;
    while (dirent* e = readdir(proc)) {
        int pid = std::atoi(e->d_name);
        int group = 0, session = 0;
        if (pid > 0 && pid != leader && ProcessGroupAndSession(pid, &group, &session) && session == leader) {
            lives = true;
            break;
        }
    }
    closedir(proc);
    return lives;
}

bool Ended(int pidfd)
{
    pollfd p{pidfd, POLLIN, 0};
    return pidfd >= 0 && poll(&p, 1, 0) > 0;
}

}  // namespace

ChildShowWatcher::~ChildShowWatcher()
{
    for (const Child& c : children_)
        if (c.pidfd >= 0)
            close(c.pidfd);
}

int ChildShowWatcher::Watch(int pid, int cmdShow, const std::string& startupId, uint32_t nowMs)
{
    bool minimize = cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE ||
                    cmdShow == SW_SHOWMINNOACTIVE;
    if (pid <= 0 || (!minimize && cmdShow != SW_SHOWMAXIMIZED))
        return -1;
    int pidfd = OpenPidFd(pid);
    children_.push_back({pid, cmdShow, nowMs + kGiveUpMs, pidfd, startupId});
    UpdateRootMask();
    return pidfd;
}

uint32_t ChildShowWatcher::NextDeadline() const
{
    uint32_t next = children_.empty() ? 0 : children_.front().deadline;
    for (const Child& c : children_)
        if (static_cast<int32_t>(c.deadline - next) < 0)
            next = c.deadline;
    return next;
}

void ChildShowWatcher::UpdateRootMask()
{
    bool want = !children_.empty();
    if (want == rootWatched_)
        return;
    rootWatched_ = want;
    long mask = PropertyChangeMask | (want ? SubstructureNotifyMask : 0);
    XSelectInput(ctx_.display, ctx_.root, mask);
    if (!want) {
        for (Window w : candidates_)
            XSelectInput(ctx_.display, w, NoEventMask);
        candidates_.clear();
    }
    XFlush(ctx_.display);
}

void ChildShowWatcher::Forget(Window window)
{
    if (std::find(candidates_.begin(), candidates_.end(), window) == candidates_.end())
        return;
    std::erase(candidates_, window);
    XSelectInput(ctx_.display, window, NoEventMask);
}

void ChildShowWatcher::HandleEvent(const XEvent& ev, uint32_t nowMs)
{
    if (children_.empty())
        return;
    if (ev.type == CreateNotify && ev.xcreatewindow.parent == ctx_.root &&
        !ev.xcreatewindow.override_redirect && !isOurs_(ev.xcreatewindow.window)) {
        Window w = ev.xcreatewindow.window;
        // The pid property usually comes after the window: hear about it on the window itself.
        XSelectInput(ctx_.display, w, PropertyChangeMask | StructureNotifyMask);
        candidates_.push_back(w);
        Consider(w, nowMs);
    } else if (ev.type == PropertyNotify &&
               (ev.xproperty.atom == ctx_.atoms._NET_WM_PID || ev.xproperty.atom == ctx_.atoms._NET_STARTUP_ID ||
                ev.xproperty.atom == ctx_.atoms.WM_CLIENT_LEADER)) {
        Consider(ev.xproperty.window, nowMs);
    } else if (ev.type == MapNotify) {
        Consider(ev.xmap.window, nowMs);
    } else if (ev.type == DestroyNotify) {
        std::erase(candidates_, ev.xdestroywindow.window);
    }
}

ChildShowWatcher::Owner ChildShowWatcher::OwnerOf(Window window)
{
    Owner owner;
    std::vector<long> leader;
    Window leaderWindow = GetLongProperty(ctx_.display, window, ctx_.atoms.WM_CLIENT_LEADER, XA_WINDOW, &leader) &&
                                  !leader.empty() && Window(leader[0]) != window
                              ? Window(leader[0])
                              : 0;
    for (Window w : {window, leaderWindow}) {
        if (!w)
            continue;
        std::vector<long> pid;
        if (!owner.pid && GetLongProperty(ctx_.display, w, ctx_.atoms._NET_WM_PID, XA_CARDINAL, &pid) && !pid.empty())
            owner.pid = pid[0];
        if (owner.startupId.empty())
            owner.startupId = GetUtf8Property(ctx_.display, w, ctx_.atoms._NET_STARTUP_ID, ctx_.atoms.UTF8_STRING);
    }
    if (!owner.pid)
        owner.pid = ClientPid(ctx_.display, window);  // a program that names no pid (xeyes)
    return owner;
}

bool ChildShowWatcher::Belongs(const Child& child, const Owner& owner)
{
    if (!child.startupId.empty() && owner.startupId == child.startupId)
        return true;
    if (owner.pid <= 0)
        return false;
    if (owner.pid == child.pid)
        return true;
    // The child leads a session of its own: what it started in turn stays in it.
    int group = 0, session = 0;
    return ProcessGroupAndSession(int(owner.pid), &group, &session) && (session == child.pid || group == child.pid);
}

void ChildShowWatcher::Consider(Window window, uint32_t nowMs)
{
    if (std::find(candidates_.begin(), candidates_.end(), window) == candidates_.end())
        return;
    // A window is judged when it maps: by then its client has set what it will set.
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(ctx_.display, window, &attrs) || attrs.map_state == IsUnmapped)
        return;
    Owner owner = OwnerOf(window);
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Child& c) { return !Due(nowMs, c.deadline) && Belongs(c, owner); });
    if (it == children_.end()) {
        Forget(window);  // another program's window
        return;
    }
    int cmdShow = it->cmdShow;
    Drop(it);
    Forget(window);
    Apply(window, cmdShow);
    UpdateRootMask();
}

void ChildShowWatcher::Apply(Window window, int cmdShow)
{
    if (cmdShow == SW_SHOWMAXIMIZED) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = ctx_.atoms._NET_WM_STATE;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;  // add
        ev.xclient.data.l[1] = static_cast<long>(ctx_.atoms._NET_WM_STATE_MAXIMIZED_VERT);
        ev.xclient.data.l[2] = static_cast<long>(ctx_.atoms._NET_WM_STATE_MAXIMIZED_HORZ);
        ev.xclient.data.l[3] = 1;  // a normal application asks
        XSendEvent(ctx_.display, ctx_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        // As XIconifyWindow asks (ICCCM), with our own atom: Xlib's call asks the server for it.
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = ctx_.atoms.WM_CHANGE_STATE;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = IconicState;
        XSendEvent(ctx_.display, ctx_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    XFlush(ctx_.display);
}

void ChildShowWatcher::Drop(std::vector<Child>::iterator it)
{
    if (it->pidfd >= 0)
        close(it->pidfd);  // which also takes it out of the backend's wait
    children_.erase(it);
}

bool ChildShowWatcher::Expire(uint32_t nowMs)
{
    for (auto it = children_.begin(); it != children_.end();) {
        bool ended = Ended(it->pidfd);
        if (ended && SessionLives(it->pid)) {
            // A wrapper that started the program and left: the program's window is still to
            // come, from its session. Its end is heard no more; the time bounds the watch.
            close(it->pidfd);
            it->pidfd = -1;
            ended = false;
        }
        if (Due(nowMs, it->deadline) || ended) {
            Drop(it);
            it = children_.begin();
        } else {
            ++it;
        }
    }
    UpdateRootMask();
    return !children_.empty();
}

}  // namespace win16::x11
