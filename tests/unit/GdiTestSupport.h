// A small surface with a DC on it, and pictures of its pixels as rows of characters, for the
// GDI tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace gditest {

using win16::IRect;
using win16::Region;
using win16::gdi::Surface;

// 0x00RRGGBB -> one character.
inline char ColorChar(uint32_t c)
{
    static const std::map<uint32_t, char> names = {
        {0xFFFFFF, '.'}, {0x000000, 'K'}, {0xC0C0C0, 'g'}, {0x808080, 'D'}, {0xFF0000, 'R'},
        {0x00FF00, 'G'}, {0x0000FF, 'B'}, {0x800000, 'r'}, {0x000080, 'b'}, {0xFFFF00, 'Y'},
    };
    auto it = names.find(c & 0xFFFFFF);
    return it == names.end() ? '?' : it->second;
}

struct Canvas {
    Surface surface;
    HDC dc = 0;

    Canvas(int w, int h, uint32_t fill = 0xFFFFFF)
    {
        win16::gdi::SetDisplayBitsForTest(24);
        surface.width = w;
        surface.height = h;
        surface.pixels.assign(size_t(w) * h, fill);
        dc = win16::gdi::CreateSurfaceDC(&surface, 0, 0, Region(IRect{0, 0, w, h}), 0);
    }
    ~Canvas() { win16::gdi::DestroySurfaceDC(dc); }

    uint32_t At(int x, int y) { return surface.row(y)[x]; }

    // The picture, rows separated by blanks: "K...K ....." .
    std::string Picture(IRect r)
    {
        std::string out;
        for (int y = r.top; y < r.bottom; y++) {
            if (y > r.top)
                out += ' ';
            for (int x = r.left; x < r.right; x++)
                out += ColorChar(At(x, y));
        }
        return out;
    }
    std::string Picture() { return Picture(IRect{0, 0, surface.width, surface.height}); }

    int CountColor(uint32_t c, IRect r)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += At(x, y) == c;
        return n;
    }
    int CountColor(uint32_t c) { return CountColor(c, IRect{0, 0, surface.width, surface.height}); }
};

}  // namespace gditest
