#include "CursorCache.h"

#include "CoreCursor.h"

#include <algorithm>
#include <vector>

namespace win16::x11 {

namespace {

uint64_t HashOf(const CursorImage& image)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(static_cast<uint64_t>(image.width) << 32 | static_cast<uint32_t>(image.height));
    mix(static_cast<uint64_t>(image.hotX) << 32 | static_cast<uint32_t>(image.hotY));
    for (uint32_t p : image.argb)
        mix(p);
    return h;
}

bool SameImage(const CursorImage& a, const CursorImage& b)
{
    return a.width == b.width && a.height == b.height && a.hotX == b.hotX && a.hotY == b.hotY &&
           a.argb == b.argb;
}

}  // namespace

CursorCache::~CursorCache()
{
    if (!ctx_.display)
        return;
    for (auto& [hash, entry] : entries_)
        XFreeCursor(ctx_.display, entry.cursor);
}

Cursor CursorCache::Get(const CursorImage* image)
{
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->argb.size() < static_cast<size_t>(image->width) * image->height)
        return None;
    uint64_t hash = HashOf(*image);
    if (image == lastImage_ && hash == lastHash_)
        return lastCursor_;
    auto range = entries_.equal_range(hash);
    Cursor cursor = None;
    for (auto it = range.first; it != range.second; ++it)
        if (SameImage(it->second.image, *image))
            cursor = it->second.cursor;
    if (cursor == None) {
        cursor = Make(*image);
        entries_.emplace(hash, Entry{*image, cursor});
    }
    lastImage_ = image;
    lastHash_ = hash;
    lastCursor_ = cursor;
    return cursor;
}

Cursor CursorCache::Make(const CursorImage& image)
{
    // A two-colour cursor, as the core protocol has them: dark pixels black, light ones white.
    const int s = ctx_.scale;
    const int w = image.width * s, h = image.height * s;
    const int rowBytes = (w + 7) / 8;
    std::vector<uint8_t> source(static_cast<size_t>(rowBytes) * h), mask(source.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = image.argb[static_cast<size_t>(y / s) * image.width + x / s];
            if ((p >> 24) == 0)
                continue;
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            bool dark = (r * 299 + g * 587 + b * 114) < 128 * 1000;
            size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
            uint8_t bit = static_cast<uint8_t>(1 << (x % 8));
            mask[at] |= bit;
            if (dark)
                source[at] |= bit;
        }
    }
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    unsigned hotX = static_cast<unsigned>(std::clamp(image.hotX * s, 0, w - 1));
    unsigned hotY = static_cast<unsigned>(std::clamp(image.hotY * s, 0, h - 1));
    Cursor cursor = CreateCoreCursor(ctx_.display, ctx_.root, source, mask, w, h, black, white, hotX, hotY);
    if (cursor != None)
        return cursor;
    auto bitmap = [&](const std::vector<uint8_t>& bits) {
        return XCreateBitmapFromData(ctx_.display, ctx_.root, reinterpret_cast<const char*>(bits.data()), w, h);
    };
    Pixmap src = bitmap(source), msk = bitmap(mask);
    cursor = XCreatePixmapCursor(ctx_.display, src, msk, &black, &white, hotX, hotY);
    XFreePixmap(ctx_.display, src);
    XFreePixmap(ctx_.display, msk);
    return cursor;
}

}  // namespace win16::x11
