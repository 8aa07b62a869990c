/* xwaits.so, preloaded (LD_PRELOAD) into an X program: notes each time the program waits for the
 * X server before it first waits for input, that is each round trip of its start. A round trip
 * shows as a poll() of one descriptor for reading, with a timeout, on nothing yet readable: how
 * Xlib (through xcb) waits for a reply or an event it needs. The program's own wait for input
 * polls more descriptors than that (the message loop's), and ends the count.
 *
 * One line a wait, written at once (the program may be killed at any time) to $XWAITS_LOG:
 *
 *   wait MS OPCODE      MS since the library was loaded, OPCODE the first request of the last
 *                       batch written to the X connection before the wait
 *   idle MS             the program's first wait for input: the end
 *
 * Build: cc -O2 -shared -fPIC -o xwaits.so xwaits.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

static int g_log = -1;
static int g_done = 0;
static long long g_start;
static unsigned g_lastOpcode;
static int g_wrote = 0;  /* a request went out since the last wait noted */

static long long NowNs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

__attribute__((constructor)) static void Start(void)
{
    g_start = NowNs();
    const char* path = getenv("XWAITS_LOG");
    if (path)
        g_log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static void Note(const char* what, int withOpcode)
{
    char line[64];
    int n = withOpcode ? snprintf(line, sizeof line, "%s %.3f %u\n", what, (NowNs() - g_start) / 1e6, g_lastOpcode)
                       : snprintf(line, sizeof line, "%s %.3f\n", what, (NowNs() - g_start) / 1e6);
    if (g_log >= 0 && n > 0)
        (void)!write(g_log, line, (size_t)n);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static ssize_t (*real)(int, const struct iovec*, int);
    static int partial = 0;  /* the last write stopped inside a request: this one goes on with it */
    if (!real)
        real = (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (iov[i].iov_len && !total && !partial)
            g_lastOpcode = ((const unsigned char*)iov[i].iov_base)[0];
        total += iov[i].iov_len;
    }
    ssize_t written = real(fd, iov, count);
    /* A wait while a large request is still being written is the server taking it in, no
     * round trip. */
    partial = written >= 0 && (size_t)written < total;
    g_wrote = g_wrote || !partial;
    return written;
}

int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    static int (*real)(struct pollfd*, nfds_t, int);
    if (!real)
        real = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
    if (!g_done && timeout != 0) {
        if (count > 1) {
            g_done = 1;
            Note("idle", 0);
        } else if (count == 1 && fds[0].events == POLLIN && g_wrote) {
            struct pollfd probe = {fds[0].fd, POLLIN, 0};
            if (real(&probe, 1, 0) == 0) {
                g_wrote = 0;
                Note("wait", 1);
            }
        }
    }
    return real(fds, count, timeout);
}
