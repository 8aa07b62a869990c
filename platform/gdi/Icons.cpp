#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "IconForm.h"
#include "Palette.h"
#include "Raster.h"
#include "platform/kernel/Resources.h"

namespace win16::gdi {

namespace {

const char kMagic[4] = {'W', 'I', 'C', 'O'};

size_t ColorStride(int width, int bits)
{
    return bits == 4 ? size_t(width + 1) / 2 : bits == 8 ? size_t(width) : size_t(width) * 3;
}

size_t MaskStride(int width) { return size_t(width + 7) / 8; }

// Windows draws an icon as (screen AND mask) XOR colour: where the mask is set the screen
// shows through, changed only by a colour other than black there.
template <class Color, class Mask>
void DrawMasked(DeviceContext& dc, int sx, int sy, int w, int h, Color color, Mask masked)
{
    IRect box = IRect{sx, sy, sx + w, sy + h}.intersect(dc.ClipBounds());
    if (box.empty())
        return;
    int depth = dc.Depth();
    Surface& s = *dc.surface;
    for (const IRect& clip : dc.Clip()) {
        IRect r = box.intersect(clip);
        for (int y = r.top; y < r.bottom; y++) {
            uint32_t* row = s.row(y);
            for (int x = r.left; x < r.right; x++) {
                uint32_t c = color(x - sx, y - sy);
                if (!masked(x - sx, y - sy))
                    row[x] = depth == 24 ? c : ReduceToDepth(depth, c);
                else if (c != 0)
                    row[x] = Rop2(depth, R2_XORPEN, row[x], c);
            }
        }
    }
    dc.Touch(box);
}

// An icon block decoded for drawing: its colours as 32-bit rows, and each row as runs that
// either copy straight from the colours (opaque) or XOR them onto the screen (under the mask,
// colours other than black); masked black, which leaves the screen as it is, is no run. Buttons
// draw the same icons at every paint, so the last few are kept; a kept entry is used only while
// the block still holds the very bytes it was made from.
struct DecodedIcon {
    std::vector<uint8_t> raw;
    int width = 0, height = 0, bits = 0;
    std::unique_ptr<uint32_t[]> color;
    struct Run {
        int16_t x0, x1;
        bool opaque;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // the runs of row y are [rowStart[y], rowStart[y + 1])
};

// The first pixel at or after x that the mask row covers, or w when none does: a byte at a time.
int NextMasked(const uint8_t* mask, int x, int w)
{
    while (x < w) {
        unsigned bits = uint8_t(mask[x >> 3] << (x & 7));
        if (bits)
            return std::min(w, x + std::countl_zero(uint8_t(bits)));
        x = (x | 7) + 1;
    }
    return w;
}

void AddRowRuns(const IconBlockView& v, int y, const uint32_t* color, std::vector<DecodedIcon::Run>* runs)
{
    const uint8_t* mask = v.mask + size_t(y) * v.maskStride;
    int x = 0, w = v.width;
    while (x < w) {
        int end = NextMasked(mask, x, w);
        if (end > x) {
            runs->push_back({int16_t(x), int16_t(end), true});
            x = end;
        }
        // Masked pixels up to the next opaque one: the black ones leave the screen alone.
        while (x < w && IconMasked(v, x, y)) {
            if (color[x] == 0) {
                x++;
                continue;
            }
            end = x + 1;
            while (end < w && IconMasked(v, end, y) && color[end] != 0)
                end++;
            runs->push_back({int16_t(x), int16_t(end), false});
            x = end;
        }
    }
}

void Decode(const IconBlockView& v, DecodedIcon* d)
{
    d->width = v.width;
    d->height = v.height;
    d->bits = v.bits;
    d->color.reset(new uint32_t[size_t(v.width) * size_t(v.height)]);
    d->runs.clear();
    d->runs.reserve(size_t(v.height));  // one run a row at least, for most icons
    d->rowStart.assign(size_t(v.height) + 1, 0);
    for (int y = 0; y < v.height; y++) {
        uint32_t* color = d->color.get() + size_t(y) * v.width;
        IconColorRow(v, y, color);
        AddRowRuns(v, y, color, &d->runs);
        d->rowStart[size_t(y) + 1] = uint32_t(d->runs.size());
    }
}

const DecodedIcon& Decoded(const uint8_t* data, size_t size, const IconBlockView& v)
{
    static std::vector<DecodedIcon> cache;  // most recently used last
    for (size_t i = cache.size(); i-- > 0;) {
        DecodedIcon& d = cache[i];
        // By content: the same image in another block (a button file loaded again, a copied
        // icon) draws from the same decoding.
        if (d.raw.size() == size && std::memcmp(d.raw.data(), data, size) == 0) {
            if (i + 1 != cache.size())
                std::swap(cache[i], cache.back());
            return cache.back();
        }
    }
    constexpr size_t kKept = 64;
    if (cache.size() >= kKept)
        cache.erase(cache.begin());
    cache.emplace_back();
    DecodedIcon& d = cache.back();
    d.raw.assign(data, data + size);
    Decode(v, &d);
    return d;
}

void DrawDecoded(DeviceContext& dc, int sx, int sy, const DecodedIcon& d)
{
    IRect box = IRect{sx, sy, sx + d.width, sy + d.height}.intersect(dc.ClipBounds());
    if (box.empty())
        return;
    int depth = dc.Depth();
    bool exact = depth == 24 || depth == d.bits;  // palette colours at their own depth
    Surface& s = *dc.surface;
    for (const IRect& clip : dc.Clip()) {
        IRect r = box.intersect(clip);
        if (r.empty())
            continue;
        for (int y = r.top; y < r.bottom; y++) {
            size_t iy = size_t(y - sy);
            uint32_t* out = s.row(y);
            const uint32_t* in = d.color.get() + iy * size_t(d.width) - sx;
            for (uint32_t k = d.rowStart[iy]; k < d.rowStart[iy + 1]; k++) {
                const DecodedIcon::Run& run = d.runs[k];
                int x0 = std::max(sx + run.x0, r.left), x1 = std::min(sx + run.x1, r.right);
                if (x0 >= x1)
                    continue;
                if (run.opaque && exact) {
                    std::memcpy(out + x0, in + x0, size_t(x1 - x0) * 4);
                } else {
                    for (int x = x0; x < x1; x++)
                        out[x] = run.opaque ? ReduceToDepth(depth, in[x]) : Rop2(depth, R2_XORPEN, out[x], in[x]);
                }
            }
        }
    }
    dc.Touch(box);
}

}  // namespace

size_t IconBlockSize(int width, int height, int bits)
{
    return kIconHeaderSize + (ColorStride(width, bits) + MaskStride(width)) * size_t(height);
}

bool ParseIconBlock(const uint8_t* data, size_t size, IconBlockView* v)
{
    if (!data || size < kIconHeaderSize || std::memcmp(data, kMagic, 4) != 0)
        return false;
    v->width = data[4] | data[5] << 8;
    v->height = data[6] | data[7] << 8;
    v->bits = data[8];
    if (v->width < 1 || v->width > 256 || v->height < 1 || v->height > 256 ||
        (v->bits != 4 && v->bits != 8 && v->bits != 24))
        return false;
    if (IconBlockSize(v->width, v->height, v->bits) > size)
        return false;
    v->colorStride = ColorStride(v->width, v->bits);
    v->maskStride = MaskStride(v->width);
    v->color = data + kIconHeaderSize;
    v->mask = v->color + v->colorStride * size_t(v->height);
    return true;
}

void IconColorRow(const IconBlockView& v, int y, uint32_t* out)
{
    const uint8_t* row = v.color + size_t(y) * v.colorStride;
    int w = v.width;
    switch (v.bits) {
    case 4:
        for (int x = 0; x + 1 < w; x += 2) {
            out[x] = kVgaPalette[row[x >> 1] >> 4];
            out[x + 1] = kVgaPalette[row[x >> 1] & 15];
        }
        if (w & 1)
            out[w - 1] = kVgaPalette[row[w >> 1] >> 4];
        break;
    case 8: {
        const uint32_t* palette = Palette256();
        for (int x = 0; x < w; x++)
            out[x] = palette[row[x]];
        break;
    }
    default: {
        // R, G, B and the next byte read as one big-endian word: the mask follows the colours,
        // so even the last pixel's fourth byte lies inside the block.
        auto rgb = [](const uint8_t* p) {
            uint32_t word;
            std::memcpy(&word, p, 4);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap32(word);
            return word >> 8;
        };
        int x = 0;
        for (; x + 4 <= w; x += 4, row += 12) {
            out[x] = rgb(row);
            out[x + 1] = rgb(row + 3);
            out[x + 2] = rgb(row + 6);
            out[x + 3] = rgb(row + 9);
        }
        for (; x < w; x++, row += 3)
            out[x] = rgb(row);
    }
    }
}

HICON CreateIconFromImage(const IconImage& image)
{
    int w = image.width, h = image.height;
    size_t n = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    if (w < 1 || w > 256 || h < 1 || h > 256 || image.color.size() < n || image.mask.size() < n)
        return 0;
    int bits = DisplayBits();
    size_t size = IconBlockSize(w, h, bits);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(size));
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (!data) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    std::memcpy(data, kMagic, 4);
    data[4] = uint8_t(w);
    data[5] = uint8_t(w >> 8);
    data[6] = uint8_t(h);
    data[7] = uint8_t(h >> 8);
    data[8] = uint8_t(bits);
    uint8_t* color = data + kIconHeaderSize;
    size_t cs = ColorStride(w, bits), ms = MaskStride(w);
    uint8_t* mask = color + cs * size_t(h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = image.color[size_t(y) * w + x] & 0xFFFFFF;
            uint8_t* row = color + size_t(y) * cs;
            if (bits == 4) {
                uint8_t i = uint8_t(NearestVgaIndex(c));
                row[x >> 1] |= (x & 1) ? i : uint8_t(i << 4);
            } else if (bits == 8) {
                row[x] = uint8_t(NearestIndex256(c));
            } else {
                row[x * 3] = uint8_t(c >> 16);
                row[x * 3 + 1] = uint8_t(c >> 8);
                row[x * 3 + 2] = uint8_t(c);
            }
            if (image.mask[size_t(y) * w + x])
                mask[size_t(y) * ms + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
    GlobalUnlock(block);
    return block;
}

// Runs `use` on the parsed block of an icon handle, locked for the while.
template <class Use>
static bool WithIconBlock(HICON icon, Use use)
{
    if (!icon || HandleKindOf(icon) != HandleKind::Global)
        return false;
    DWORD size = GlobalSize(icon);
    auto* data = static_cast<const uint8_t*>(GlobalLock(icon));
    if (!data)
        return false;
    IconBlockView v;
    bool ok = ParseIconBlock(data, size, &v);
    if (ok)
        use(v);
    GlobalUnlock(icon);
    return ok;
}

bool IconToImage(HICON icon, IconImage* image)
{
    return WithIconBlock(icon, [&](const IconBlockView& v) {
        image->width = v.width;
        image->height = v.height;
        image->color.resize(size_t(v.width) * v.height);
        image->mask.resize(size_t(v.width) * v.height);
        for (int y = 0; y < v.height; y++) {
            IconColorRow(v, y, image->color.data() + size_t(y) * v.width);
            for (int x = 0; x < v.width; x++)
                image->mask[size_t(y) * v.width + x] = IconMasked(v, x, y);
        }
    });
}

int IconBlockBits(HICON icon)
{
    int bits = 0;
    WithIconBlock(icon, [&](const IconBlockView& v) { bits = v.bits; });
    return bits;
}

void DrawIconImage(HDC hdc, int x, int y, const IconImage& image)
{
    DeviceContext* dc = DcOf(hdc);
    size_t n = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0));
    if (!dc || !dc->surface || image.color.size() < n || image.mask.size() < n)
        return;
    int w = image.width;
    DrawMasked(*dc, dc->SX(x), dc->SY(y), image.width, image.height,
               [&](int ix, int iy) { return image.color[size_t(iy) * w + ix]; },
               [&](int ix, int iy) { return image.mask[size_t(iy) * w + ix] != 0; });
}

HICON LoadIconResource(LPCSTR name)
{
    const win16res::Icon* res = FindIcon(name);
    IconImage image;
    if (!res || !DecodeIcoBest(res->ico, res->size, &image))
        return 0;
    return CreateIconFromImage(image);
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

BOOL DrawIcon(HDC hdc, INT16 x, INT16 y, HICON icon)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !dc->surface || !icon || HandleKindOf(icon) != HandleKind::Global)
        return FALSE;
    DWORD size = GlobalSize(icon);
    auto* data = static_cast<const uint8_t*>(GlobalLock(icon));
    if (!data)
        return FALSE;
    IconBlockView v;
    bool ok = ParseIconBlock(data, size, &v);
    if (ok)
        DrawDecoded(*dc, dc->SX(x), dc->SY(y), Decoded(data, size, v));
    GlobalUnlock(icon);
    return ok;
}

HICON CreateIcon(HINSTANCE, INT16 width, INT16 height, BYTE planes, BYTE bitsPixel,
                 const void* andBits, const void* xorBits)
{
    if (width < 1 || height < 1 || !andBits || !xorBits)
        return 0;
    UINT total = UINT(planes) * bitsPixel;
    if ((total != 1 && total != 4 && total != 8 && total != 24) || (planes > 1 && bitsPixel != 1))
        return 0;
    Surface mask, color;
    mask.width = color.width = width;
    mask.height = color.height = height;
    mask.pixels.assign(size_t(width) * height, 0);
    color.pixels.assign(size_t(width) * height, 0);
    ReadDeviceBits(&mask, 1, 1, andBits);
    ReadDeviceBits(&color, planes, bitsPixel, xorBits);
    IconImage image;
    image.width = width;
    image.height = height;
    image.color = color.pixels;
    image.mask.resize(mask.pixels.size());
    for (size_t i = 0; i < mask.pixels.size(); i++)
        image.mask[i] = mask.pixels[i] != 0;
    return CreateIconFromImage(image);
}

BOOL DestroyIcon(HICON icon)
{
    if (IconBlockBits(icon) == 0)
        return FALSE;
    GlobalFree(icon);
    return TRUE;
}

HICON CopyIcon(HINSTANCE, HICON icon)
{
    if (IconBlockBits(icon) == 0)
        return 0;
    DWORD size = GlobalSize(icon);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = GlobalLock(copy);
    const void* from = GlobalLock(icon);
    if (!to || !from) {
        if (from)
            GlobalUnlock(icon);
        if (copy)
            GlobalFree(copy);
        return 0;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(icon);
    GlobalUnlock(copy);
    return copy;
}
