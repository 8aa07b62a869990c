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

// The objects of live handles of their kind, else null. Inline: every drawing call asks.
inline GdiObject* ObjectOf(HGDIOBJ handle)
{
    if (handle == 0)
        return nullptr;
    HandleKind kind = HandleKindOf(handle);
    switch (kind) {
    case HandleKind::Pen:
    case HandleKind::Brush:
    case HandleKind::Font:
    case HandleKind::Bitmap:
    case HandleKind::Region:
        return HandleAs<GdiObject>(handle, kind);
    default:
        return nullptr;
    }
}

template <class T>
T* TypedObjectOf(uint16_t handle, HandleKind kind)
{
    return handle == 0 ? nullptr : static_cast<T*>(HandleAs<GdiObject>(handle, kind));
}
inline PenObject* PenOf(HPEN h) { return TypedObjectOf<PenObject>(h, HandleKind::Pen); }
inline BrushObject* BrushOf(HBRUSH h) { return TypedObjectOf<BrushObject>(h, HandleKind::Brush); }
inline FontObject* FontOf(HFONT h) { return TypedObjectOf<FontObject>(h, HandleKind::Font); }
inline BitmapObject* BitmapOf(HBITMAP h) { return TypedObjectOf<BitmapObject>(h, HandleKind::Bitmap); }
inline RegionObject* RegionOf(HRGN h) { return TypedObjectOf<RegionObject>(h, HandleKind::Region); }

// Takes ownership and hands out the handle.
HGDIOBJ AddObject(GdiObject* object);

// Reads device-dependent bits as CreateBitmap takes them (rows padded to 16 bits) into `s`.
void ReadDeviceBits(Surface* s, UINT planes, UINT bpp, const void* bits);

// The 1 x 1 monochrome bitmap that a new memory DC holds.
HBITMAP DefaultBitmap();
// The font a new DC holds (SYSTEM_FONT).
HFONT DefaultFont();

}  // namespace win16::gdi
