/*
 * Turns 0x00RRGGBB colours into what a shallower surface can show: black or white, one of 16 VGA
 * colours, or one of a fixed 256. A lookup hashes the colour into a cache and searches the palette
 * only on a miss. Each palette has a cache of its own, as the stored indices mean nothing in the
 * other. The display depth read from SYSTEM.INI is held in g_displayBits.
 */
#include "Palette.h"

#include <array>

#include "GdiInternal.h"

namespace win16::gdi {

const uint32_t kVgaPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

const uint32_t kDibVgaPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The 16 VGA colours first (so that they are matched exactly), a 6x6x6 colour cube, then a
// ramp of greys between the cube's steps.
static std::array<uint32_t, 256> MakePalette256()
{
    std::array<uint32_t, 256> p{};
    int n = 0;
    for (uint32_t c : kVgaPalette)
        p[n++] = c;
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++)
                p[n++] = uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51);
    // 16 + 216 entries are taken by now, so 24 greys follow, from 8 (0x080808) to 238 (0xEEEEEE).
    for (int i = 0; n < 256; i++) {
        uint32_t v = uint32_t(8 + i * 10);
        p[n++] = v << 16 | v << 8 | v;
    }
    return p;
}

const uint32_t* Palette256()
{
    static const std::array<uint32_t, 256> palette = MakePalette256();
    return palette.data();
}

static int Nearest(const uint32_t* palette, int count, uint32_t rgb)
{
    int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    int best = 0, bestDist = 1 << 30;
    for (int i = 0; i < count; i++) {
        int dr = r - int(palette[i] >> 16 & 0xFF), dg = g - int(palette[i] >> 8 & 0xFF),
            db = b - int(palette[i] & 0xFF);
        // Weighted as the eye sees brightness, so greys stay grey.
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Strictly less, so the lowest index wins a tie: black is found at 0, not at 16 where the
        // cube repeats it.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// Direct-mapped caches: drawing meets the same few colours over and over.
struct NearestCache {
    uint32_t key[4096] = {};
    uint8_t value[4096] = {};
};

static int Cached(NearestCache& cache, const uint32_t* palette, int count, uint32_t rgb)
{
    rgb &= 0xFFFFFF;
    // The top 12 bits of the 32-bit product give a slot from 0 to 4095. Colours that share a slot
    // replace each other.
    uint32_t slot = (rgb * 2654435761u) >> 20;
    // Bit 24 marks a used slot; without it black (0) would match the zeroed keys.
    uint32_t tag = rgb | 0x1000000;
    if (cache.key[slot] != tag) {
        cache.key[slot] = tag;
        cache.value[slot] = uint8_t(Nearest(palette, count, rgb));
    }
    return cache.value[slot];
}

int NearestVgaIndex(uint32_t rgb)
{
    static NearestCache cache;
    return Cached(cache, kVgaPalette, 16, rgb);
}

int NearestIndex256(uint32_t rgb)
{
    static NearestCache cache;
    return Cached(cache, Palette256(), 256, rgb);
}

uint32_t ReduceToPalette(int depth, uint32_t rgb)
{
    rgb &= 0xFFFFFF;
    switch (depth) {
    case 1: {
        // 0x808080 sums to 384 and turns white; 0x7F7F7F sums to 381 and turns black.
        int sum = int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF);
        return sum >= 3 * 128 ? 0xFFFFFF : 0;
    }
    case 4:
        return kVgaPalette[NearestVgaIndex(rgb)];
    default:
        return Palette256()[NearestIndex256(rgb)];
    }
}

int g_displayBits = 0;

int ReadDisplayBits()
{
    int bits = GetPrivateProfileInt("display", "BitsPerPixel", 24, "SYSTEM.INI");
    // Other depths fall back to 24, so a setting of 16 gives 24.
    g_displayBits = (bits == 4 || bits == 8) ? bits : 24;
    return g_displayBits;
}

void SetDisplayBitsForTest(int bits)
{
    g_displayBits = (bits == 0 || bits == 4 || bits == 8) ? bits : 24;
}

uint32_t ReduceColor(uint32_t rgb)
{
    return ReduceToDepth(DisplayBits(), rgb);
}

}  // namespace win16::gdi
