#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "GdiObjects.h"
#include "Palette.h"
#include "platform/kernel/Resources.h"

using namespace win16;
using namespace win16::gdi;

static BitmapObject* NewBitmap(int w, int h, int bits, uint32_t fill)
{
    auto* bm = new BitmapObject;
    bm->surface.width = w;
    bm->surface.height = h;
    bm->surface.pixels.assign(size_t(w) * size_t(h), fill);
    bm->bits = bits;
    return bm;
}

// One pixel of a device-dependent bitmap row: rows are padded to 16 bits, as CreateBitmap
// takes them.
static uint32_t DevicePixel(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0xFFFFFF : 0;
    case 4:
        return kDibVgaPalette[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4];
    case 8:
        return Palette256()[row[x]];
    case 24: {
        const uint8_t* p = row + x * 3;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    default: {
        const uint8_t* p = row + x * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    }
}

namespace win16::gdi {

HBITMAP CreateBitmapFromPixels(int width, int height, int bitsPerPixel, const uint32_t* pixels)
{
    if (width <= 0 || height <= 0)
        return 0;
    BitmapObject* bm = NewBitmap(width, height, bitsPerPixel, 0);
    if (pixels)
        for (size_t i = 0; i < bm->surface.pixels.size(); i++)
            bm->surface.pixels[i] = pixels[i] & 0xFFFFFF;
    return AddObject(bm);
}

// Reads device-dependent bits (16-bit padded rows, `planes` planes of `bpp` bits) into an
// existing surface. Multi-plane data is the VGA layout: each row holds its planes one after
// the other, plane 0 the blue bit, 3 the intensity bit.
void ReadDeviceBits(Surface* s, UINT planes, UINT bpp, const void* bits)
{
    const auto* data = static_cast<const uint8_t*>(bits);
    int w = s->width;
    if (planes > 1 && bpp == 1) {
        size_t planeBytes = size_t((w + 15) / 16 * 2);
        for (int y = 0; y < s->height; y++) {
            const uint8_t* row = data + size_t(y) * planeBytes * planes;
            for (int x = 0; x < w; x++) {
                int index = 0;
                for (UINT p = 0; p < planes && p < 4; p++)
                    index |= (row[p * planeBytes + size_t(x >> 3)] >> (7 - (x & 7)) & 1) << p;
                s->row(y)[x] = kVgaPalette[index];
            }
        }
        return;
    }
    size_t stride = size_t((w * int(bpp) + 15) / 16 * 2);
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < w; x++)
            s->row(y)[x] = DevicePixel(data + size_t(y) * stride, x, int(bpp));
}

}  // namespace win16::gdi

HBITMAP CreateBitmap(INT16 width, INT16 height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0)
        return 0;
    if (width == 0 || height == 0)
        return AddObject(NewBitmap(1, 1, 1, 0));
    UINT total = planes * bitsPerPixel;
    if (total != 1 && total != 4 && total != 8 && total != 24 && total != 32)
        return 0;
    if (planes > 1 && bitsPerPixel != 1)
        return 0;
    BitmapObject* bm = NewBitmap(width, height, int(total), 0);
    if (bits)
        ReadDeviceBits(&bm->surface, planes, bitsPerPixel, bits);
    return AddObject(bm);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, INT16 width, INT16 height)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || width < 0 || height < 0)
        return 0;
    if (width == 0 || height == 0)
        return AddObject(NewBitmap(1, 1, 1, 0));
    // Compatible with a memory DC means with the bitmap it holds: a fresh memory DC holds a
    // monochrome one, so its compatible bitmaps are monochrome too.
    int bits = dc->memory ? dc->Depth() : DisplayBits();
    if (dc->memory)
        if (BitmapObject* held = dc->Bitmap())
            bits = held->bits;
    return AddObject(NewBitmap(width, height, bits, 0));
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name)
{
    const win16res::Bitmap* res = FindBitmap(name);
    if (!res || !res->pixels)
        return 0;
    return CreateBitmapFromPixels(res->width, res->height, res->bitsPerPixel, res->pixels);
}
