#include <algorithm>

#include "GdiInternal.h"

namespace win16::gdi {

void Surface::resize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height)
        return;
    std::vector<uint32_t> next(size_t(w) * size_t(h), 0xFFFFFF);
    int keepW = std::min(w, width), keepH = std::min(h, height);
    for (int y = 0; y < keepH; y++)
        std::copy_n(pixels.data() + size_t(y) * width, keepW, next.data() + size_t(y) * w);
    pixels.swap(next);
    width = w;
    height = h;
    dirty.intersect(IRect{0, 0, w, h});
}

}  // namespace win16::gdi
