#include "CoreCursor.h"

#include <X11/Xlibint.h>

namespace win16::x11 {

namespace {

uint8_t Reversed(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

// Xlib's pattern for a request: queued with the display locked, then a display in synchronous
// mode (XSynchronize, for debugging) waits for it.
void Done(Display* dpy)
{
    UnlockDisplay(dpy);
    if (dpy->synchandler)
        dpy->synchandler(dpy);
}

// A bitmap of the cursor's size holding `bits`, laid out as the server keeps bitmaps.
Pixmap PutBitmap(Display* dpy, Window root, const std::vector<uint8_t>& bits, int width, int height)
{
    const bool msbFirst = BitmapBitOrder(dpy) == MSBFirst;
    const int pad = BitmapPad(dpy);
    const size_t rowIn = static_cast<size_t>(width + 7) / 8;
    const size_t rowOut = static_cast<size_t>((width + pad - 1) / pad) * static_cast<size_t>(pad) / 8;
    std::vector<uint8_t> data(rowOut * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < rowIn; ++i) {
            uint8_t b = bits[static_cast<size_t>(y) * rowIn + i];
            data[static_cast<size_t>(y) * rowOut + i] = msbFirst ? Reversed(b) : b;
        }

    Pixmap pixmap = XAllocID(dpy);
    LockDisplay(dpy);
    xCreatePixmapReq* create;
    GetReq(CreatePixmap, create);
    create->depth = 1;
    create->pid = static_cast<CARD32>(pixmap);
    create->drawable = static_cast<CARD32>(root);
    create->width = static_cast<CARD16>(width);
    create->height = static_cast<CARD16>(height);
    Done(dpy);

    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    LockDisplay(dpy);
    FlushGC(dpy, gc);
    xPutImageReq* put;
    GetReq(PutImage, put);
    put->format = ZPixmap;
    put->drawable = static_cast<CARD32>(pixmap);
    put->gc = static_cast<CARD32>(gc->gid);
    put->width = static_cast<CARD16>(width);
    put->height = static_cast<CARD16>(height);
    put->dstX = put->dstY = 0;
    put->leftPad = 0;
    put->depth = 1;
    put->length += static_cast<CARD16>((data.size() + 3) / 4);
    Data(dpy, reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
    Done(dpy);
    XFreeGC(dpy, gc);
    return pixmap;
}

}  // namespace

Cursor CreateCoreCursor(Display* dpy, Window root, const std::vector<uint8_t>& source,
                        const std::vector<uint8_t>& mask, int width, int height, const XColor& fore,
                        const XColor& back, unsigned hotX, unsigned hotY)
{
    // In units of one byte, or of more with the bytes in the bits' order, a row is a stream of
    // bytes in the bits' order; other layouts are left to Xlib.
    if (BitmapUnit(dpy) != 8 && BitmapBitOrder(dpy) != ImageByteOrder(dpy))
        return None;
    if (BitmapPad(dpy) % 8 != 0 || width <= 0 || height <= 0)
        return None;
    Pixmap src = PutBitmap(dpy, root, source, width, height);
    Pixmap msk = PutBitmap(dpy, root, mask, width, height);
    Cursor cursor = XAllocID(dpy);
    LockDisplay(dpy);
    xCreateCursorReq* req;
    GetReq(CreateCursor, req);
    req->cid = static_cast<CARD32>(cursor);
    req->source = static_cast<CARD32>(src);
    req->mask = static_cast<CARD32>(msk);
    req->foreRed = fore.red;
    req->foreGreen = fore.green;
    req->foreBlue = fore.blue;
    req->backRed = back.red;
    req->backGreen = back.green;
    req->backBlue = back.blue;
    req->x = static_cast<CARD16>(hotX);
    req->y = static_cast<CARD16>(hotY);
    Done(dpy);
    XFreePixmap(dpy, src);
    XFreePixmap(dpy, msk);
    return cursor;
}

}  // namespace win16::x11
