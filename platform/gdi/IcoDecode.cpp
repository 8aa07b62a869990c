// Icon images in the forms files hold them: a .ICO directory of images, each image a
// BITMAPINFOHEADER (height doubled: the colour image, then the AND mask), rows bottom-up and
// padded to 4 bytes. PNG-compressed images are skipped.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "GdiInternal.h"
#include "IconForm.h"

namespace win16::gdi {

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

constexpr int kMaxSide = 256;

}  // namespace

bool DecodeDibIconBits(const uint8_t* data, size_t size, IconImage* image, int* bitsOut)
{
    if (!data || size < 12)
        return false;
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
        return false;
    uint32_t headerSize = U32(data);
    int width, fullHeight, bpp, paletteEntry;
    size_t colors = 0;
    if (headerSize == 12) {
        width = U16(data + 4);
        fullHeight = int16_t(U16(data + 6));
        bpp = U16(data + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40 && size >= 40) {
        width = int32_t(U32(data + 4));
        fullHeight = int32_t(U32(data + 8));
        bpp = U16(data + 14);
        if (U32(data + 16) != 0)  // compressed images are not icons we read
            return false;
        colors = U32(data + 32);
        paletteEntry = 4;
    } else {
        return false;
    }
    bool topDown = fullHeight < 0;
    int height = std::abs(fullHeight) / 2;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (bpp <= 8 && (colors == 0 || colors > (size_t(1) << bpp)))
        colors = size_t(1) << bpp;
    if (bpp > 8)
        colors = 0;
    size_t paletteOffset = headerSize;
    size_t xorOffset = paletteOffset + colors * size_t(paletteEntry);
    size_t xorStride = size_t((width * bpp + 31) / 32 * 4);
    size_t andStride = size_t((width + 31) / 32 * 4);
    size_t andOffset = xorOffset + xorStride * size_t(height);
    if (andOffset > size)
        return false;
    // Only an image with an alpha channel can do without its AND mask.
    bool haveMask = andOffset + andStride * size_t(height) <= size;
    if (!haveMask && bpp != 32)
        return false;

    uint32_t palette[256] = {};
    for (size_t i = 0; i < colors; i++) {
        const uint8_t* p = data + paletteOffset + i * size_t(paletteEntry);
        palette[i] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    image->width = width;
    image->height = height;
    image->color.assign(size_t(width) * size_t(height), 0);
    image->mask.assign(size_t(width) * size_t(height), 0);
    bool anyAlpha = false;
    std::vector<uint8_t> alpha;
    if (bpp == 32)
        alpha.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; y++) {
        int fileRow = topDown ? y : height - 1 - y;
        const uint8_t* row = data + xorOffset + size_t(fileRow) * xorStride;
        uint32_t* out = image->color.data() + size_t(y) * width;
        for (int x = 0; x < width; x++) {
            switch (bpp) {
            case 1: out[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1]; break;
            case 4: out[x] = palette[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4]; break;
            case 8: out[x] = palette[row[x]]; break;
            case 16: {
                uint16_t v = U16(row + x * 2);
                uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                out[x] = (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
                break;
            }
            case 24: out[x] = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3]; break;
            default: {
                const uint8_t* p = row + x * 4;
                out[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                alpha[size_t(y) * width + x] = p[3];
                anyAlpha |= p[3] != 0;
            }
            }
        }
        if (haveMask) {
            const uint8_t* m = data + andOffset + size_t(fileRow) * andStride;
            uint8_t* mout = image->mask.data() + size_t(y) * width;
            for (int x = 0; x < width; x++)
                mout[x] = m[x >> 3] >> (7 - (x & 7)) & 1;
        }
    }
    // An image with an alpha channel says with it what is transparent; the colour under a
    // transparent pixel is cleared so that drawing leaves the screen as it was.
    if (anyAlpha)
        for (size_t i = 0; i < alpha.size(); i++) {
            image->mask[i] = alpha[i] < 128;
            if (image->mask[i])
                image->color[i] = 0;
        }
    if (bitsOut)
        *bitsOut = bpp;
    return true;
}

bool DecodeDibIcon(const uint8_t* data, size_t size, IconImage* image)
{
    return DecodeDibIconBits(data, size, image, nullptr);
}

bool DecodeIcoImages(const uint8_t* data, size_t size, std::vector<IconImage>* images,
                     std::vector<int>* bits)
{
    if (!data || size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
        return false;
    int count = U16(data + 4);
    if (size < 6 + size_t(count) * 16)
        return false;
    bool any = false;
    for (int i = 0; i < count; i++) {
        const uint8_t* e = data + 6 + i * 16;
        size_t length = U32(e + 8), offset = U32(e + 12);
        if (offset >= size)
            continue;
        length = std::min(length, size - offset);
        IconImage image;
        int bpp = 0;
        if (!DecodeDibIconBits(data + offset, length, &image, &bpp))
            continue;
        images->push_back(std::move(image));
        if (bits)
            bits->push_back(bpp);
        any = true;
    }
    return any;
}

bool DecodeIco(const uint8_t* data, size_t size, std::vector<IconImage>* images)
{
    return DecodeIcoImages(data, size, images, nullptr);
}

bool DecodeIcoBest(const uint8_t* data, size_t size, IconImage* best)
{
    std::vector<IconImage> images;
    std::vector<int> bits;
    if (!DecodeIcoImages(data, size, &images, &bits))
        return false;
    int display = DisplayBits();
    // Nearest to 32 x 32 first; then the most colours the display can show, else the fewest.
    auto rank = [&](size_t i) {
        int distance = std::abs(images[i].width - 32) + std::abs(images[i].height - 32);
        int colours = std::min(bits[i], 24);
        int fit = colours <= display ? colours : -colours - 100;
        return std::make_pair(-distance, fit);
    };
    size_t pick = 0;
    for (size_t i = 1; i < images.size(); i++)
        if (rank(i) > rank(pick))
            pick = i;
    *best = std::move(images[pick]);
    return true;
}

}  // namespace win16::gdi
