/* clickstamp X Y: presses the left mouse button at screen point (X, Y) through XTEST, waits
 * 100 ms, releases it, and prints the monotonic times (ns) just before the press and the release
 * were sent: "press_ns release_ns". The release is what starts a launch button's program. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

/* libXtst's two calls, declared here so that only its runtime library is needed. */
extern int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);
extern int XTestFakeButtonEvent(Display*, unsigned int, int, unsigned long);

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: clickstamp X Y\n");
        return 1;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "clickstamp: no display\n");
        return 1;
    }
    XTestFakeMotionEvent(d, -1, atoi(argv[1]), atoi(argv[2]), 0);
    XSync(d, False);
    usleep(50000);
    long long press = now_ns();
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    usleep(100000);
    long long release = now_ns();
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    printf("%lld %lld\n", press, release);
    XCloseDisplay(d);
    return 0;
}
