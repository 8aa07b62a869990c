// cursor-image: the cursor the pointer shows now, read from the server (XFIXES), as text:
//
//   WIDTH HEIGHT HOTX HOTY
//   one line a row, a character a pixel: '.' transparent, '#' black, 'o' white, '?' other
//
// Exit status 1 without a display or XFIXES.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main()
{
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0;
    if (!d || !XFixesQueryExtension(d, &event, &error))
        return 1;
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c)
        return 1;
    std::printf("%d %d %d %d\n", c->width, c->height, c->xhot, c->yhot);
    for (int y = 0; y < c->height; ++y) {
        for (int x = 0; x < c->width; ++x) {
            unsigned long p = c->pixels[y * c->width + x] & 0xFFFFFFFFul;  // ARGB in a long
            char ch = (p >> 24) == 0 ? '.' : (p & 0xFFFFFF) == 0 ? '#' : (p & 0xFFFFFF) == 0xFFFFFF ? 'o' : '?';
            std::putchar(ch);
        }
        std::putchar('\n');
    }
    XFree(c);
    XCloseDisplay(d);
    return 0;
}
