/* releasestamp FILE: a bare X client with one 38x38 window at (600, 20); when a button release
 * reaches it, it reads the monotonic clock and writes the reading (ns) into FILE, each time.
 * Clicked like a launch button, it gives the share of the X server's event delivery in the
 * click-to-start time. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XSetWindowAttributes a;
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d, DefaultScreen(d));
    a.event_mask = ButtonPressMask | ButtonReleaseMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 600, 20, 38, 38, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    XStoreName(d, w, "releasestamp");
    XMapRaised(d, w);
    XFlush(d);
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != ButtonRelease)
            continue;
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        char tmp[4096];
        snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
        FILE* f = fopen(tmp, "w");
        if (!f)
            return 2;
        fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
        fclose(f);
        rename(tmp, argv[1]);
    }
}
