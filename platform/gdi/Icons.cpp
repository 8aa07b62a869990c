#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
#ifdef __clang__
#define _Bool bool  // a C header, and clang's C++ knows no _Bool (g++ takes it)
#endif
#include <sys/platform/x86.h>
#ifdef __clang__
#undef _Bool
#endif
#endif
#endif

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

#if defined(__x86_64__) || defined(__i386__)
// n 24-bit pixels (R, G, B bytes) as 0x00RRGGBB, with byte shuffles (SSSE3, which nearly every
// x86 processor since 2006 has). Sixteen pixels are 48 bytes, read as four loads of 16 at
// bytes 0, 12, 24 and 32, each shuffled once (the last from its fifth byte on): none reads past
// the 48. Then four at a time, each load reading four bytes past its pixels but never past
// `limit` (the block's end), and the last few a byte at a time.
__attribute__((target("ssse3"))) void RgbRunSsse3(const uint8_t* p, int n, const uint8_t* limit, uint32_t* out)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i last = _mm_setr_epi8(6, 5, 4, -1, 9, 8, 7, -1, 12, 11, 10, -1, 15, 14, 13, -1);
    uint32_t* const end = out + n;
    for (const uint32_t* sixteens = out + (n & ~15); out != sixteens; p += 48, out += 16) {
        auto* o = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(o, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order));
        _mm_storeu_si128(o + 1, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), order));
        _mm_storeu_si128(o + 2, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)), order));
        _mm_storeu_si128(o + 3, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), last));
    }
    if (out == end)
        return;
    for (; end - out >= 4 && limit - p >= 16; p += 12, out += 4) {
        __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(rgb, order));
    }
    for (; out != end; p += 3)
        *out++ = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The C library has asked the processor what it can do before any program code runs; its
// answer is read here. Asking the processor again (CPUID) is what __builtin_cpu_init does, a
// dozen times, and in a virtual machine each one is a trip to the hypervisor: 60 us and more
// of every start.
bool HasSsse3()
{
#ifdef CPU_FEATURE_ACTIVE
    return CPU_FEATURE_ACTIVE(SSSE3);
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#endif
}

bool g_useSsse3 = HasSsse3();
#endif

// The colours of the pixels [x0, x1) of the block's row of colours at `row`, Bits bits a pixel.
template <int Bits>
inline void ColorsOf(const IconBlockView& v, const uint8_t* row, int x0, int x1, uint32_t* out)
{
    int x = x0;
    if constexpr (Bits == 4) {
        if ((x & 1) && x < x1) {
            *out++ = kVgaPalette[row[x >> 1] & 15];
            x++;
        }
        for (; x + 1 < x1; x += 2) {
            uint8_t two = row[x >> 1];
            *out++ = kVgaPalette[two >> 4];
            *out++ = kVgaPalette[two & 15];
        }
        if (x < x1)
            *out = kVgaPalette[row[x >> 1] >> 4];
    } else if constexpr (Bits == 8) {
        const uint32_t* palette = Palette256();
        for (; x < x1; x++)
            *out++ = palette[row[x]];
    } else {
        // R, G, B and the next byte read as one big-endian word: the mask follows the colours,
        // so even the last pixel's fourth byte lies inside the block.
        auto rgb = [](const uint8_t* p) {
            uint32_t word;
            std::memcpy(&word, p, 4);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap32(word);
            return word >> 8;
        };
        const uint8_t* p = row + size_t(x) * 3;
#if defined(__x86_64__) || defined(__i386__)
        if (g_useSsse3) {
            RgbRunSsse3(p, x1 - x, v.end, out);
            return;
        }
#endif
        for (; x + 4 <= x1; x += 4, p += 12, out += 4) {
            out[0] = rgb(p);
            out[1] = rgb(p + 3);
            out[2] = rgb(p + 6);
            out[3] = rgb(p + 9);
        }
        for (; x < x1; x++, p += 3)
            *out++ = rgb(p);
    }
}

// The first pixel in [x, end) whose colour is not black, or end: four pixels at a time where
// their bytes are all zero.
template <int Bits>
inline int SkipBlack(const uint8_t* row, int x, int end)
{
    if constexpr (Bits == 24) {
        for (; x + 4 <= end; x += 4) {
            uint32_t a, b, c;
            std::memcpy(&a, row + size_t(x) * 3, 4);
            std::memcpy(&b, row + size_t(x) * 3 + 4, 4);
            std::memcpy(&c, row + size_t(x) * 3 + 8, 4);
            if (a | b | c)
                break;
        }
        // A pixel's three bytes and the next one as a word, as in ColorsOf.
        constexpr uint32_t kRgb = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
        for (uint32_t word; x < end; x++) {
            std::memcpy(&word, row + size_t(x) * 3, 4);
            if (word & kRgb)
                break;
        }
    } else if constexpr (Bits == 8) {
        const uint32_t* palette = Palette256();
        while (x < end && palette[row[x]] == 0)
            x++;
    } else {
        // Index 0 of the VGA palette is its only black.
        while (x < end && ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4) == 0)
            x++;
    }
    return x;
}

// The first pixel in [x, end) whose mask bit is set (flip 0) or clear (flip 0xFF), or end when
// there is none: four bytes of the mask at a time where they lie whole inside the span, else a
// byte at a time.
inline int NextWithMask(const uint8_t* mask, int x, int end, uint8_t flip)
{
    while ((x & 7) == 0 && x + 32 <= end) {
        uint32_t word;
        std::memcpy(&word, mask + (x >> 3), 4);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap32(word);
        word ^= flip * 0x01010101u;
        if (word)
            return x + std::countl_zero(word);
        x += 32;
    }
    while (x < end) {
        unsigned bits = uint8_t(uint8_t(mask[x >> 3] ^ flip) << (x & 7));
        if (bits)
            return std::min(end, x + std::countl_zero(uint8_t(bits)));
        x = (x | 7) + 1;
    }
    return end;
}

// The runs that an icon's mask cuts its rows into, opaque or masked, by row. They depend on the
// mask alone, so they are kept by the mask's bytes (a copy of them, a few hundred bytes an icon),
// and every icon with the same mask shares them; the colours are read from the block at each
// draw, so a block whose colours changed draws them.
struct MaskRuns {
    int width = 0, height = 0;
    std::vector<uint8_t> mask;
    struct Run {
        int16_t x0, x1;
        bool opaque;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // the runs of row y are [rowStart[y], rowStart[y + 1])
};

const MaskRuns& RunsOf(const IconBlockView& v)
{
    static std::vector<MaskRuns> kept;  // most recently used last
    const size_t bytes = v.maskStride * size_t(v.height);
    for (size_t i = kept.size(); i-- > 0;) {
        const MaskRuns& k = kept[i];
        if (k.width == v.width && k.height == v.height && std::memcmp(k.mask.data(), v.mask, bytes) == 0) {
            if (i + 1 != kept.size())
                std::swap(kept[i], kept.back());
            return kept.back();
        }
    }
    constexpr size_t kKept = 64;
    if (kept.size() >= kKept)
        kept.erase(kept.begin());
    MaskRuns& m = kept.emplace_back();
    m.width = v.width;
    m.height = v.height;
    m.mask.assign(v.mask, v.mask + bytes);
    m.runs.reserve(size_t(v.height));
    m.rowStart.assign(size_t(v.height) + 1, 0);
    for (int y = 0; y < v.height; y++) {
        const uint8_t* mask = v.mask + size_t(y) * v.maskStride;
        for (int x = 0; x < v.width;) {
            int end = NextWithMask(mask, x, v.width, 0);
            if (end > x)
                m.runs.push_back({int16_t(x), int16_t(end), true});
            x = end;
            end = NextWithMask(mask, x, v.width, 0xFF);
            if (end > x)
                m.runs.push_back({int16_t(x), int16_t(end), false});
            x = end;
        }
        m.rowStart[size_t(y) + 1] = uint32_t(m.runs.size());
    }
    return m;
}

// Draws the rows of the block at (sx, sy) that fall in r, a row at a time in the runs its
// mask cuts: opaque runs decode straight into the surface's row (or through a row of their own
// where the screen's depth reduces their colours), runs under the mask XOR their colours other
// than black. A function of its own, so that its loop keeps what it needs in registers.
template <int Bits>
__attribute__((noinline)) void DrawRows(Surface& s, int depth, int sx, int sy, IRect r,
                                        const IconBlockView& v, const MaskRuns& m)
{
    const bool exact = depth == 24 || depth == Bits;  // palette colours at their own depth
    const size_t stride = size_t(s.width), colorStride = v.colorStride;
    const int x0 = r.left - sx, x1 = r.right - sx;  // in the icon
    const bool whole = x0 == 0 && x1 == v.width;    // no run is cut
    const MaskRuns::Run* runs = m.runs.data();
    const uint32_t* rowEnd = m.rowStart.data() + (r.top - sy) + 1;
    const uint8_t* colorRow = v.color + size_t(r.top - sy) * colorStride;
    uint32_t* line = s.data() + size_t(r.top) * stride + sx;
    const MaskRuns::Run* k = runs + rowEnd[-1];  // the rows' runs follow each other
    uint32_t colors[256];
    for (int y = r.top; y < r.bottom; y++, colorRow += colorStride, line += stride, rowEnd++) {
        for (const MaskRuns::Run* end = runs + *rowEnd; k != end; k++) {
            int a = k->x0, b = k->x1;
            if (!whole) {
                a = std::max(a, x0);
                b = std::min(b, x1);
                if (a >= b)
                    continue;
            }
            uint32_t* out = line + a;
            if (k->opaque) {
                if (exact) {
                    ColorsOf<Bits>(v, colorRow, a, b, out);
                    continue;
                }
                ColorsOf<Bits>(v, colorRow, a, b, colors);
                for (int i = 0; i < b - a; i++)
                    out[i] = ReduceToDepth(depth, colors[i]);
                continue;
            }
            a = SkipBlack<Bits>(colorRow, a, b);  // most pixels under the mask are black
            if (a >= b)
                continue;
            out = line + a;
            ColorsOf<Bits>(v, colorRow, a, b, colors);
            for (int i = 0; i < b - a; i++)
                if (colors[i] != 0)
                    out[i] = Rop2(depth, R2_XORPEN, out[i], colors[i]);
        }
    }
}

template <int Bits>
void DrawBlock(DeviceContext& dc, int sx, int sy, const IconBlockView& v)
{
    IRect box = IRect{sx, sy, sx + v.width, sy + v.height}.intersect(dc.ClipBounds());
    if (box.empty())
        return;
    const MaskRuns& m = RunsOf(v);
    int depth = dc.Depth();
    for (const IRect& clip : dc.Clip()) {
        IRect r = box.intersect(clip);
        if (!r.empty())
            DrawRows<Bits>(*dc.surface, depth, sx, sy, r, v, m);
    }
    dc.Touch(box);
}

}  // namespace

void UseIconShuffleForTest(bool on)
{
#if defined(__x86_64__) || defined(__i386__)
    g_useSsse3 = on && HasSsse3();
#else
    (void)on;
#endif
}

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
    v->end = v->mask + v->maskStride * size_t(v->height);
    return true;
}

void IconColors(const IconBlockView& v, int y, int x0, int x1, uint32_t* out)
{
    const uint8_t* row = v.color + size_t(y) * v.colorStride;
    switch (v.bits) {
    case 4: ColorsOf<4>(v, row, x0, x1, out); break;
    case 8: ColorsOf<8>(v, row, x0, x1, out); break;
    default: ColorsOf<24>(v, row, x0, x1, out);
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
    for (int y = 0; y < h; y++) {
        const uint32_t* in = image.color.data() + size_t(y) * w;
        uint8_t* row = color + size_t(y) * cs;
        if (bits == 4) {
            for (int x = 0; x < w; x++) {
                uint8_t i = uint8_t(NearestVgaIndex(in[x] & 0xFFFFFF));
                row[x >> 1] |= (x & 1) ? i : uint8_t(i << 4);
            }
        } else if (bits == 8) {
            for (int x = 0; x < w; x++)
                row[x] = uint8_t(NearestIndex256(in[x] & 0xFFFFFF));
        } else {
            for (int x = 0; x < w; x++, row += 3) {
                row[0] = uint8_t(in[x] >> 16);
                row[1] = uint8_t(in[x] >> 8);
                row[2] = uint8_t(in[x]);
            }
        }
        const uint8_t* masked = image.mask.data() + size_t(y) * w;
        uint8_t* maskRow = mask + size_t(y) * ms;
        for (int x = 0; x < w; x += 8) {
            uint8_t byte = 0;
            for (int k = 0; k < 8 && x + k < w; k++)
                byte |= uint8_t((masked[x + k] != 0) << (7 - k));
            maskRow[x >> 3] = byte;
        }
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
            IconColors(v, y, 0, v.width, image->color.data() + size_t(y) * v.width);
            const uint8_t* bits = v.mask + size_t(y) * v.maskStride;
            uint8_t* out = image->mask.data() + size_t(y) * v.width;
            for (int x = 0; x < v.width; x += 8)
                for (int k = 0; k < 8 && x + k < v.width; k++)
                    out[x + k] = bits[x >> 3] >> (7 - k) & 1;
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
        switch (v.bits) {
        case 4: DrawBlock<4>(*dc, dc->SX(x), dc->SY(y), v); break;
        case 8: DrawBlock<8>(*dc, dc->SX(x), dc->SY(y), v); break;
        default: DrawBlock<24>(*dc, dc->SX(x), dc->SY(y), v);
        }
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
