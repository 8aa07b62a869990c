// The GDI objects behind the 16-bit handles: pens, brushes, fonts, bitmaps and regions, with
// the stock objects that DeleteObject never deletes.
#pragma once

#include <cstdint>
#include <vector>

#include "../common/Handles.h"
#include "GdiInternal.h"

namespace win16::gdi {

class RealFont;

struct GdiObject {
    explicit GdiObject(HandleKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    HandleKind kind;
    bool stock = false;
    int selected = 0;  // how many device contexts (and their saved states) hold it
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(HandleKind::Pen) {}
    LOGPEN log{};
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(HandleKind::Brush) {}
    LOGBRUSH log{};
    // Pattern brushes: 8 x 8 pixels, 0x00RRGGBB; mono patterns take the DC's text and
    // background colours for their black and white pixels, as Windows does.
    std::vector<uint32_t> pattern;
    bool patternMono = false;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(HandleKind::Font) {}
    LOGFONT log{};
    RealFont* real = nullptr;  // resolved on first use; shared, owned by the font cache
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(HandleKind::Bitmap) {}
    Surface surface;
    int bits = 1;  // as made: 1 for monochrome, else the depth its pixels are kept at
    HDC dc = 0;    // the memory DC it is selected into (one at a time, as in Windows)
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(HandleKind::Region) {}
    Region region;
};

GdiObject* ObjectOf(HGDIOBJ handle);
PenObject* PenOf(HPEN handle);
BrushObject* BrushOf(HBRUSH handle);
FontObject* FontOf(HFONT handle);
BitmapObject* BitmapOf(HBITMAP handle);
RegionObject* RegionOf(HRGN handle);

// Takes ownership and hands out the handle.
HGDIOBJ AddObject(GdiObject* object);

// Reads device-dependent bits as CreateBitmap takes them (rows padded to 16 bits) into `s`.
void ReadDeviceBits(Surface* s, UINT planes, UINT bpp, const void* bits);

// The 1 x 1 monochrome bitmap that a new memory DC holds.
HBITMAP DefaultBitmap();
// The font a new DC holds (SYSTEM_FONT).
HFONT DefaultFont();

}  // namespace win16::gdi
