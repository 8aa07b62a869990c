// A device context: where it draws (a surface of a window, or the bitmap selected into a
// memory DC), its origin and clip, and the attributes that SaveDC saves.
#pragma once

#include <vector>

#include "../common/Handles.h"
#include "GdiInternal.h"

namespace win16::gdi {

struct BitmapObject;

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;  // memory DCs only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    INT16 bkMode = OPAQUE;
    INT16 rop2 = R2_COPYPEN;
    INT16 stretchMode = BLACKONWHITE;
    INT16 mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT pos{0, 0};
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    bool hasUserClip = false;
    Region userClip;  // device coordinates (before the DC's origin on the surface)
};

class DeviceContext {
public:
    Surface* surface = nullptr;
    int originX = 0, originY = 0;  // where device (0, 0) lies on the surface
    Region baseClip;               // surface coordinates
    HWND window = 0;
    bool memory = false;
    DcState state;
    std::vector<DcState> saved;

    // The clip as surface rectangles, and their bounding box.
    const std::vector<IRect>& Clip()
    {
        if (clipDirty)
            UpdateClip();
        return clip_;
    }
    const IRect& ClipBounds()
    {
        if (clipDirty)
            UpdateClip();
        return clipBounds_;
    }
    void InvalidateClip() { clipDirty = true; }

    // Logical -> surface coordinates (MM_TEXT: only the origins move).
    int SX(int x) const { return x - state.windowOrg.x + state.viewportOrg.x + originX; }
    int SY(int y) const { return y - state.windowOrg.y + state.viewportOrg.y + originY; }
    // Logical -> device coordinates.
    int DX(int x) const { return x - state.windowOrg.x + state.viewportOrg.x; }
    int DY(int y) const { return y - state.windowOrg.y + state.viewportOrg.y; }

    // Bits a pixel of the surface holds: the display's, or the selected bitmap's. Every
    // drawing call asks, so a window's DC answers inline.
    int Depth() const { return memory ? BitmapDepth() : DisplayBits(); }
    BitmapObject* Bitmap() const;

    // Records that a part of a window surface changed (clipped to the DC's clip). Inside a
    // TouchBatch the parts are gathered into one rectangle, recorded when the batch ends:
    // one shape adds one rectangle to the surface's dirty region, not one per stroke.
    void Touch(IRect surfaceRect);
    // The same for a rectangle known to lie inside the clip. Inside what the surface's first
    // dirty rectangle covers (a window's whole picture, at its first paint) it adds nothing.
    void TouchInside(const IRect& surfaceRect)
    {
        if (memory || !surface)
            return;
        if (batchDepth > 0) {
            batchBox = batchBox.unite(surfaceRect);
            return;
        }
        const std::vector<IRect>& dirty = surface->dirty.rects();
        if (!dirty.empty() && dirty[0].left <= surfaceRect.left && dirty[0].top <= surfaceRect.top &&
            dirty[0].right >= surfaceRect.right && dirty[0].bottom >= surfaceRect.bottom)
            return;
        Touch(surfaceRect);
    }
    int batchDepth = 0;
    IRect batchBox;

    // Back to the state of a new DC, keeping the room its rectangles took.
    void Clear();

private:
    int BitmapDepth() const;
    void UpdateClip();
    bool clipDirty = true;
    std::vector<IRect> clip_;
    IRect clipBounds_;
};

inline DeviceContext* DcOf(HDC hdc)
{
    return hdc ? HandleAs<DeviceContext>(hdc, HandleKind::DC) : nullptr;
}

class TouchBatch {
public:
    explicit TouchBatch(DeviceContext& dc) : dc_(dc) { dc_.batchDepth++; }
    ~TouchBatch()
    {
        if (--dc_.batchDepth == 0 && !dc_.batchBox.empty()) {
            IRect box = dc_.batchBox;
            dc_.batchBox = {};
            dc_.Touch(box);
        }
    }
    TouchBatch(const TouchBatch&) = delete;
    TouchBatch& operator=(const TouchBatch&) = delete;

private:
    DeviceContext& dc_;
};

// Selecting into the current state and into saved states keeps objects counted as selected.
void RetainState(const DcState& s, HDC hdc);
void ReleaseState(const DcState& s);

}  // namespace win16::gdi
