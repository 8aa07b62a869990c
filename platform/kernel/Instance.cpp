// The single-instance test. Every running program holds a shared flock on "<MODULE>.lock" in
// the session directory for its whole life; the kernel drops it when the process ends, however
// it ends, so a crashed program never counts as running. To tell whether another holds it, a
// starting program tries for an exclusive lock first and then settles for the shared one. Both
// steps happen under an exclusive lock on "<MODULE>.gate", so that two programs starting at the
// same moment cannot both find the lock free.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Session.h"

namespace win16 {
namespace {

int g_lockFd = -1;
bool g_otherRuns = false;

int openLockFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        std::fprintf(stderr, "win16: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return fd;
}

int lockRetrying(int fd, int operation)
{
    int rc;
    do {
        rc = flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

bool TakeInstanceLock(const std::string& moduleName)
{
    if (g_lockFd >= 0)
        return g_otherRuns;
    std::string dir = SessionDir();
    if (dir.empty())
        return false;
    int gate = openLockFile(dir + "/" + moduleName + ".gate");
    if (gate < 0)
        return false;
    int fd = openLockFile(dir + "/" + moduleName + ".lock");
    if (fd < 0) {
        close(gate);
        return false;
    }
    lockRetrying(gate, LOCK_EX);
    g_otherRuns = lockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
    lockRetrying(fd, LOCK_SH);
    close(gate);
    g_lockFd = fd;
    return g_otherRuns;
}

void ReleaseInstanceLock()
{
    if (g_lockFd >= 0)
        close(g_lockFd);
    g_lockFd = -1;
    g_otherRuns = false;
}

}  // namespace win16
