#include <algorithm>

#include "GdiInternal.h"
#include "Raster.h"

namespace win16::gdi {

void Surface::resize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height)
        return;
    if (pending) {
        width = w;
        height = h;
        dirty.intersect(IRect{0, 0, w, h});
        return;
    }
    std::vector<uint32_t> next(size_t(w) * size_t(h), 0xFFFFFF);
    int keepW = std::min(w, width), keepH = std::min(h, height);
    for (int y = 0; y < keepH; y++)
        std::copy_n(data() + size_t(y) * width, keepW, next.data() + size_t(y) * w);
    pixels.swap(next);
    shared = nullptr;  // the host's image has the old size; its owner gives the new one
    width = w;
    height = h;
    dirty.intersect(IRect{0, 0, w, h});
}

void Surface::MakePixelsWhenNeeded(HostPixelsFn host, void* context)
{
    hostPixels = host;
    hostContext = context;
    if (shared || !pixels.empty())
        return;  // already made
    pending = true;
}

void Surface::MakePixels()
{
    size_t count = size_t(width) * size_t(height);
    if (!count)
        return;  // stays pending: a size comes later
    pending = false;
    if (uint32_t* host = hostPixels ? hostPixels(hostContext, width, height) : nullptr) {
        shared = host;
    } else {
        pixels.resize(count);
    }
    FillLongSpan(data(), count, 0xFFFFFFu);
}

void Surface::UseHostPixels(uint32_t* host)
{
    if (pending)
        MakePixels();  // from the host's image, where it gives one
    if (host == shared)
        return;
    size_t count = size_t(width) * size_t(height);
    if (!host) {
        pixels.assign(shared, shared + count);
        shared = nullptr;
        return;
    }
    std::copy_n(data(), count, host);
    shared = host;
    std::vector<uint32_t>().swap(pixels);
}

}  // namespace win16::gdi
