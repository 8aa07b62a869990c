// This program's place in the session: its socket, and the answers it gives to the program
// that ends the session. Requests are served from the message loop, so the window procedures
// see WM_QUERYENDSESSION and WM_ENDSESSION on the program's own thread, as always.
#include "Session.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/Watch.h"

namespace win16 {
namespace {

int g_listenFd = -1;
std::string g_socketPath;
bool g_exitHookSet = false;
bool g_answering = false;
std::vector<HWND> g_askedByOthers;  // the windows asked by the last request of another program

// A request is one short line, written at once after the connection: waiting a second for it
// is plenty and keeps a broken peer from stalling the loop.
constexpr int kRequestWaitMs = 1000;

std::string readRequest(int fd)
{
    std::string line;
    char buf[64];
    while (line.find('\n') == std::string::npos && line.size() < 256) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, kRequestWaitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<size_t>(n));
    }
    size_t nl = line.find('\n');
    return nl == std::string::npos ? std::string() : line.substr(0, nl);
}

void reply(int fd, const char* text)
{
    ssize_t ignored = send(fd, text, std::strlen(text), MSG_NOSIGNAL);
    (void)ignored;
}

void handle(int fd)
{
    std::string request = readRequest(fd);
    if (request == "QUERY") {
        bool agree = false;
        if (!SessionEndRunning() && !g_answering) {
            g_answering = true;
            g_askedByOthers.clear();
            agree = QueryOwnWindows(&g_askedByOthers);
            g_answering = false;
        }
        reply(fd, agree ? "1\n" : "0\n");
    } else if (request == "END 1") {
        SendEndSession(OwnTopLevelWindows(), TRUE);
        reply(fd, "OK\n");
        close(fd);
        EndProgramNow();
    } else if (request == "END 0") {
        SendEndSession(g_askedByOthers, FALSE);
        g_askedByOthers.clear();
        reply(fd, "OK\n");
    }
    close(fd);
}

// At exit only the file goes: the message loop and its watch list may be torn down already.
void removeSocketAtExit()
{
    if (g_listenFd >= 0)
        close(g_listenFd);
    if (!g_socketPath.empty())
        unlink(g_socketPath.c_str());
    g_listenFd = -1;
    g_socketPath.clear();
}

}  // namespace

void JoinSession()
{
    if (g_listenFd >= 0)
        return;
    std::string dir = SessionDir();
    if (dir.empty())
        return;
    std::string path = dir + "/" + std::to_string(getpid()) + ".sock";
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "win16: the session socket path %s is too long; running outside the session\n",
                     path.c_str());
        return;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    unlink(path.c_str());  // a socket of an ended program whose pid we now have
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        std::fprintf(stderr, "win16: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        close(fd);
        return;
    }
    g_listenFd = fd;
    g_socketPath = path;
    WatchFd(fd, ServeSessionRequests);
    if (!g_exitHookSet) {
        g_exitHookSet = true;
        std::atexit(removeSocketAtExit);
    }
}

void LeaveSession()
{
    if (g_listenFd >= 0)
        UnwatchFd(g_listenFd);
    removeSocketAtExit();
    ReleaseInstanceLock();
}

bool InSession() { return g_listenFd >= 0; }

int SessionListenFd() { return g_listenFd; }

void ServeSessionRequests()
{
    if (g_listenFd < 0)
        return;
    for (;;) {
        int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only the user's own programs may end the user's session: the folder's mode keeps others
        // out, and the peer's credentials are checked as well, should the folder ever be opened.
        struct ucred peer {};
        socklen_t len = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid()) {
            close(fd);
            continue;
        }
        handle(fd);
    }
}

std::vector<HWND> OwnTopLevelWindows()
{
    std::vector<HWND> windows;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        windows.push_back(h);
    return windows;
}

bool QueryOwnWindows(std::vector<HWND>* asked)
{
    // The list is taken first: a window procedure may create or destroy windows while asked.
    for (HWND h : OwnTopLevelWindows()) {
        if (!IsWindow(h))
            continue;
        asked->push_back(h);
        if (SendMessage(h, WM_QUERYENDSESSION, 0, 0) == 0)
            return false;
    }
    return true;
}

void SendEndSession(const std::vector<HWND>& windows, BOOL ending)
{
    for (HWND h : windows) {
        if (IsWindow(h))
            SendMessage(h, WM_ENDSESSION, static_cast<WPARAM>(ending), 0);
    }
}

void EndProgramNow()
{
    std::fflush(nullptr);
    LeaveSession();
    _exit(0);
}

}  // namespace win16
