// A two-colour cursor made with the core protocol's requests (CreatePixmap, PutImage,
// CreateCursor) written by us. Xlib hands every small bitmap made or put through it, and every
// cursor made from pixmaps, to libXcursor (opened with dlopen, bringing libXrender and
// libXfixes), which reads them back and asks the server for RENDER to look for a themed cursor
// of the same picture: three libraries and two round trips at a program's first cursor, for
// pictures no theme knows.
#pragma once

#include "X11Context.h"

#include <cstdint>
#include <vector>

namespace win16::x11 {

// source and mask: rows of (width + 7) / 8 bytes, the leftmost pixel in a byte's lowest bit;
// source pixels 1 are drawn in `fore`, 0 in `back`, where the mask is 1. The hot spot is inside.
// None when the server keeps bitmaps in a layout this does not write (a bit order other than
// the byte order in units wider than a byte): the caller then makes it through Xlib.
Cursor CreateCoreCursor(Display* d, Window root, const std::vector<uint8_t>& source,
                        const std::vector<uint8_t>& mask, int width, int height, const XColor& fore,
                        const XColor& back, unsigned hotX, unsigned hotY);

}  // namespace win16::x11
