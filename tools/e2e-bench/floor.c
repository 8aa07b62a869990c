/* floor [BUTTONS [image]]: the floor of the start-up benchmark, a program on libX11 alone that
 * maps one window the size of a bar of BUTTONS 38-pixel cells (5 columns; default 5) at
 * (100, 80) and draws on each Expose what the bar draws in outline: a grey face, a black frame,
 * a blue strip, and a raised square with a 32x32 coloured picture in every cell. Nothing a real
 * program does at start (fonts, files, settings) is in it: what it takes is what any X client
 * takes.
 *
 * By default the server draws the picture (filled rectangles). With "image" the program draws
 * the same picture into memory of its own and puts it on the window as one image, as a program
 * does whose drawing is its own (the bar's platform draws every pixel itself): the floor of
 * such a program, the server's work for a whole window of pixels included. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* A filled rectangle, on the server or into the picture. */
typedef struct {
    Display* d;
    Window w;
    GC gc;
    uint32_t* pixels; /* null: draw on the server */
    int width, height;
} Canvas;

static void fill(Canvas* c, int x, int y, int w, int h, uint32_t rgb)
{
    if (!c->pixels) {
        XSetForeground(c->d, c->gc, rgb);
        XFillRectangle(c->d, c->w, c->gc, x, y, (unsigned)w, (unsigned)h);
        return;
    }
    for (int j = y; j < y + h && j < c->height; ++j)
        for (int i = x; i < x + w && i < c->width; ++i)
            c->pixels[(size_t)j * (size_t)c->width + (size_t)i] = rgb;
}

static void draw(Canvas* c, int buttons, int cols)
{
    const int width = c->width, height = c->height;
    fill(c, 0, 0, width, height, 0xC0C0C0);
    fill(c, 0, 0, width, 1, 0x000000);
    fill(c, 0, height - 1, width, 1, 0x000000);
    fill(c, 0, 0, 1, height, 0x000000);
    fill(c, width - 1, 0, 1, height, 0x000000);
    fill(c, 4, 4, width - 8, 10, 0x000080);
    for (int i = 0; i < buttons; ++i) {
        int x = 4 + 38 * (i % cols), y = 14 + 38 * (i / cols);
        fill(c, x, y, 37, 1, 0xFFFFFF);
        fill(c, x, y, 1, 37, 0xFFFFFF);
        fill(c, x + 37, y, 1, 38, 0x808080);
        fill(c, x, y + 37, 38, 1, 0x808080);
        fill(c, x + 3, y + 3, 32, 32, 0x0000FF + 0x110000 * (unsigned)(i % 15));
    }
}

int main(int argc, char** argv)
{
    int buttons = argc > 1 ? atoi(argv[1]) : 5;
    if (buttons < 1)
        buttons = 1;
    const int image = argc > 2 && strcmp(argv[2], "image") == 0;
    const int cols = 5, rows = (buttons + cols - 1) / cols;
    const int width = 8 + 38 * cols, height = 18 + 38 * rows;
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    int screen = DefaultScreen(d);
    XSetWindowAttributes a;
    a.background_pixmap = None;
    a.event_mask = ExposureMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 100, 80, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
    XStoreName(d, w, "floor");
    GC gc = XCreateGC(d, w, 0, NULL);
    XMapWindow(d, w);
    Canvas c = {d, w, gc, NULL, width, height};
    XImage* picture = NULL;
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != Expose || ev.xexpose.count != 0)
            continue;
        if (image && !picture) {
            c.pixels = malloc((size_t)width * (size_t)height * 4);
            if (!c.pixels)
                return 1;
            draw(&c, buttons, cols);
            picture = XCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, 0,
                                   (char*)c.pixels, (unsigned)width, (unsigned)height, 32, 0);
        }
        if (picture)
            XPutImage(d, w, gc, picture, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
        else
            draw(&c, buttons, cols);
        XFlush(d);
    }
}
