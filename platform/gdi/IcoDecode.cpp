// Icon images in the forms files hold them: a .ICO directory of images, each image a
// BITMAPINFOHEADER (height doubled: the colour image, then the AND mask), rows bottom-up and
// padded to 4 bytes. PNG-compressed images are skipped.
#include <algorithm>
#include <cstdint>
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

// Where the parts of a DIB icon image lie, from its header and its length alone.
struct DibLayout {
    int width = 0, height = 0, bpp = 0;
    bool topDown = false, haveMask = false;
    size_t paletteOffset = 0, paletteEntry = 0, colors = 0;
    size_t xorOffset = 0, xorStride = 0, andOffset = 0, andStride = 0;
    size_t needed = 0;  // the bytes the image uses
};

// `head` holds the first `headSize` bytes of an image of `size` bytes.
bool ParseDib(const uint8_t* head, size_t headSize, size_t size, DibLayout* l)
{
    if (!head || headSize < 12 || size < 12)
        return false;
    if (headSize >= 4 && std::memcmp(head, "\x89PNG", 4) == 0)
        return false;
    uint32_t headerSize = U32(head);
    int fullHeight;
    if (headerSize == 12) {
        l->width = U16(head + 4);
        fullHeight = int16_t(U16(head + 6));
        l->bpp = U16(head + 10);
        l->paletteEntry = 3;
    } else if (headerSize >= 40 && headSize >= 40 && size >= 40) {
        l->width = int32_t(U32(head + 4));
        fullHeight = int32_t(U32(head + 8));
        l->bpp = U16(head + 14);
        if (U32(head + 16) != 0)  // compressed images are not icons we read
            return false;
        l->colors = U32(head + 32);
        l->paletteEntry = 4;
    } else {
        return false;
    }
    l->topDown = fullHeight < 0;
    l->height = fullHeight == INT32_MIN ? 0 : std::abs(fullHeight) / 2;
    if (l->width < 1 || l->width > kMaxSide || l->height < 1 || l->height > kMaxSide)
        return false;
    int bpp = l->bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (bpp <= 8 && (l->colors == 0 || l->colors > (size_t(1) << bpp)))
        l->colors = size_t(1) << bpp;
    if (bpp > 8)
        l->colors = 0;
    l->paletteOffset = headerSize;
    if (headerSize > size)
        return false;
    l->xorOffset = l->paletteOffset + l->colors * l->paletteEntry;
    l->xorStride = size_t((l->width * bpp + 31) / 32 * 4);
    l->andStride = size_t((l->width + 31) / 32 * 4);
    l->andOffset = l->xorOffset + l->xorStride * size_t(l->height);
    if (l->andOffset > size)
        return false;
    // Only an image with an alpha channel can do without its AND mask.
    l->haveMask = l->andOffset + l->andStride * size_t(l->height) <= size;
    if (!l->haveMask && bpp != 32)
        return false;
    l->needed = l->haveMask ? l->andOffset + l->andStride * size_t(l->height) : l->andOffset;
    return true;
}

}  // namespace

bool ProbeDibIcon(const uint8_t* head, size_t headSize, size_t size, IconCandidate* candidate)
{
    DibLayout l;
    if (!ParseDib(head, headSize, size, &l))
        return false;
    candidate->width = l.width;
    candidate->height = l.height;
    candidate->bits = l.bpp;
    candidate->bytes = l.needed;
    return true;
}

size_t BestIconImage(const std::vector<IconCandidate>& candidates)
{
    int display = DisplayBits();
    // Nearest to 32 x 32 first; then the most colours the display can show, else the fewest.
    auto rank = [&](size_t i) {
        const IconCandidate& c = candidates[i];
        int distance = std::abs(c.width - 32) + std::abs(c.height - 32);
        int colours = std::min(c.bits, 24);
        int fit = colours <= display ? colours : -colours - 100;
        return std::make_pair(-distance, fit);
    };
    size_t pick = 0;
    for (size_t i = 1; i < candidates.size(); i++)
        if (rank(i) > rank(pick))
            pick = i;
    return pick;
}

bool DecodeDibIconBits(const uint8_t* data, size_t size, IconImage* image, int* bitsOut)
{
    DibLayout l;
    if (!ParseDib(data, size, size, &l))
        return false;
    const int width = l.width, height = l.height, bpp = l.bpp;
    const bool topDown = l.topDown, haveMask = l.haveMask;
    const size_t colors = l.colors, paletteOffset = l.paletteOffset, paletteEntry = l.paletteEntry;
    const size_t xorOffset = l.xorOffset, xorStride = l.xorStride, andOffset = l.andOffset, andStride = l.andStride;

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
        // One loop a depth, so that no pixel asks again what depth the image has.
        switch (bpp) {
        case 1:
            for (int x = 0; x < width; x++)
                out[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1];
            break;
        case 4:
            for (int x = 0; x + 1 < width; x += 2) {
                out[x] = palette[row[x >> 1] >> 4];
                out[x + 1] = palette[row[x >> 1] & 15];
            }
            if (width & 1)
                out[width - 1] = palette[row[width >> 1] >> 4];
            break;
        case 8:
            for (int x = 0; x < width; x++)
                out[x] = palette[row[x]];
            break;
        case 16:
            for (int x = 0; x < width; x++) {
                uint16_t v = U16(row + x * 2);
                uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                out[x] = (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            }
            break;
        case 24:
            for (int x = 0; x < width; x++)
                out[x] = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
            break;
        default:
            for (int x = 0; x < width; x++) {
                const uint8_t* p = row + x * 4;
                out[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                alpha[size_t(y) * width + x] = p[3];
                anyAlpha |= p[3] != 0;
            }
        }
        if (haveMask) {
            const uint8_t* m = data + andOffset + size_t(fileRow) * andStride;
            uint8_t* mout = image->mask.data() + size_t(y) * width;
            for (int x = 0; x < width; x += 8) {
                uint8_t bits = m[x >> 3];
                for (int k = 0; k < 8 && x + k < width; k++)
                    mout[x + k] = bits >> (7 - k) & 1;
            }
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

namespace {

// The images (offset and length, cut to the data) that a .ICO directory in memory lists; false
// when it is none or lists more than an icon has.
bool IcoEntries(const uint8_t* data, size_t size, std::vector<std::pair<size_t, size_t>>* entries)
{
    if (!data || size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
        return false;
    size_t count = U16(data + 4);
    if (count > kMaxIconImages || size < 6 + count * 16)
        return false;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* e = data + 6 + i * 16;
        size_t length = U32(e + 8), offset = U32(e + 12);
        if (offset < size)
            entries->emplace_back(offset, std::min(length, size - offset));
    }
    return true;
}

}  // namespace

bool DecodeIcoImages(const uint8_t* data, size_t size, std::vector<IconImage>* images,
                     std::vector<int>* bits)
{
    std::vector<std::pair<size_t, size_t>> entries;
    if (!IcoEntries(data, size, &entries))
        return false;
    bool any = false;
    for (auto [offset, length] : entries) {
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
    // Every image is looked at by its header alone; only the one shown is decoded.
    std::vector<std::pair<size_t, size_t>> entries, places;
    if (!IcoEntries(data, size, &entries))
        return false;
    std::vector<IconCandidate> candidates;
    for (auto [offset, length] : entries) {
        IconCandidate c;
        if (!ProbeDibIcon(data + offset, length, length, &c))
            continue;
        candidates.push_back(c);
        places.emplace_back(offset, length);
    }
    if (candidates.empty())
        return false;
    auto [offset, length] = places[BestIconImage(candidates)];
    return DecodeDibIconBits(data + offset, length, best, nullptr);
}

}  // namespace win16::gdi
