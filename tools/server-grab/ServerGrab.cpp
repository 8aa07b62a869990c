// server-grab: grabs the X server, says "grabbed", and holds it until a line (or the end) comes on
// standard input; then lets it go and says "released". While it holds the server, the server
// handles no request of another client: theirs wait in it, unread.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "server-grab: cannot open the display\n");
        return 1;
    }
    XGrabServer(d);
    XSync(d, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {
    }
    XUngrabServer(d);
    XSync(d, False);
    std::printf("released\n");
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
