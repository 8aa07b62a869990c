// first-picture: says "watching" once it watches the screen, waits for the first top-level
// window that is mapped after that, captures it at once, and again every 10 ms until its picture
// has stood for 300 ms; then says "differs N": how many pixels of the first capture are not as
// in the last. 0 means the window came on the screen with its whole picture. Exit status 1 when
// no window was mapped within 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool g_failed = false;
int OnError(Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

// The window's pixels, row by row; empty when it cannot be captured.
std::vector<uint32_t> Capture(Display* d, Window w)
{
    XWindowAttributes a;
    g_failed = false;
    if (!XGetWindowAttributes(d, w, &a) || g_failed)
        return {};
    XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    XSync(d, False);
    if (!image || g_failed) {
        if (image)
            XDestroyImage(image);
        return {};
    }
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

}  // namespace

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first-picture: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(OnError);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    std::printf("watching\n");
    std::fflush(stdout);

    Window w = 0;
    const int64_t deadline = NowMs() + 10000;
    while (!w && NowMs() < deadline) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapNotify && ev.xmap.event == DefaultRootWindow(d) && !ev.xmap.override_redirect)
            w = ev.xmap.window;
    }
    if (!w)
        return 1;
    std::vector<uint32_t> first = Capture(d, w), last = first;
    int64_t changed = NowMs();
    while (NowMs() - changed < 300 && NowMs() < deadline) {
        timespec pause = {0, 10 * 1000000L};
        nanosleep(&pause, nullptr);
        std::vector<uint32_t> now = Capture(d, w);
        if (now != last) {
            last = now;
            changed = NowMs();
        }
    }
    size_t differs = first.size() == last.size() ? 0 : last.size();
    for (size_t i = 0; i < first.size() && first.size() == last.size(); ++i)
        differs += first[i] != last[i];
    std::printf("differs %zu\n", differs);
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
