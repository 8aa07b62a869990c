/*
 * Manages device contexts behind handles: their creation and reuse, selected objects, saved states
 * and clip. A DcState, current or saved, holds one count on each object it names, so states are
 * retained when copied and released when dropped. The clip is computed late: a change to its
 * sources marks it dirty, and the next Clip() or ClipBounds() rebuilds it. A memory DC draws on
 * the surface inside its selected bitmap, so it is bound again whenever that bitmap may have
 * changed.
 */
#include "DeviceContext.h"

#include <algorithm>

#include "../backend/Backend.h"
#include "../common/Handles.h"
#include "GdiObjects.h"
#include "Palette.h"

namespace win16::gdi {

BitmapObject* DeviceContext::Bitmap() const
{
    return memory ? BitmapOf(state.bitmap) : nullptr;
}

int DeviceContext::BitmapDepth() const
{
    BitmapObject* bm = Bitmap();
    if (!bm)
        return 1;
    // Other depths, such as 16 or 32, count as 24.
    return (bm->bits == 1 || bm->bits == 4 || bm->bits == 8) ? bm->bits : 24;
}

void DeviceContext::UpdateClip()
{
    clip_.clear();
    clipBounds_ = {};
    if (surface && !state.hasUserClip) {
        // A window's DC, the common case: its visible rectangles cut to the surface.
        IRect whole{0, 0, surface->width, surface->height};
        for (const IRect& r : baseClip.rects()) {
            IRect i = r.intersect(whole);
            if (!i.empty()) {
                clip_.push_back(i);
                clipBounds_ = clipBounds_.unite(i);
            }
        }
    } else if (surface) {
        // Works on copies, since the base and user clips must survive for later rebuilds. The user
        // clip is shifted by the DC's origin before it meets the surface rectangles: with originX
        // 100, a left edge of 5 becomes 105.
        Region r = baseClip;
        r.intersect(IRect{0, 0, surface->width, surface->height});
        if (state.hasUserClip) {
            Region user = state.userClip;
            user.offset(originX, originY);
            r.intersect(user);
        }
        clip_ = r.rects();
        clipBounds_ = r.bounds();
    }
    clipDirty = false;
}

// Drops the states without lowering the counts of their objects, so the caller must have passed
// the current and the saved ones to ReleaseState first.
void DeviceContext::Clear()
{
    surface = nullptr;
    originX = originY = 0;
    baseClip.clear();
    window = 0;
    memory = false;
    state = DcState();
    saved.clear();
    batchDepth = 0;
    batchBox = {};
    clipDirty = true;
    clip_.clear();
    clipBounds_ = {};
}

void DeviceContext::Touch(IRect r)
{
    if (memory || !surface)
        return;
    r = r.intersect(ClipBounds());
    if (r.empty())
        return;
    if (batchDepth > 0) {
        // The union may also cover gaps between the parts, which marks more than was painted but
        // loses nothing.
        batchBox = batchBox.unite(r);
        return;
    }
    // Skips a rectangle that a single dirty one already covers; one covered by several together is
    // still added.
    for (const IRect& d : surface->dirty.rects())
        if (d.left <= r.left && d.top <= r.top && d.right >= r.right && d.bottom >= r.bottom)
            return;
    surface->dirty.add(r);
}

static void Retain(GdiObject* o, HDC hdc)
{
    if (o) {
        o->selected++;
        // Stock bitmaps record no owner, since SelectObject lets several memory DCs hold them at
        // once.
        if (o->kind == HandleKind::Bitmap && !o->stock)
            static_cast<BitmapObject*>(o)->dc = hdc;
    }
}

static void Retain(HGDIOBJ h, HDC hdc)
{
    Retain(ObjectOf(h), hdc);
}

static void Release(HGDIOBJ h)
{
    if (GdiObject* o = ObjectOf(h)) {
        if (o->selected > 0)
            o->selected--;
        // The owner is cleared with the last count, not at the first deselection. After SaveDC a
        // bitmap counts 2; selecting another leaves 1 for the saved state, and the bitmap stays
        // tied to this DC.
        if (o->kind == HandleKind::Bitmap && o->selected == 0)
            static_cast<BitmapObject*>(o)->dc = 0;
    }
}

// Every paint takes a DC of its own: freed ones are kept for the next, with their buffers.
static std::vector<DeviceContext*>& SpareDCs()
{
    static auto* spare = new std::vector<DeviceContext*>;
    return *spare;
}

static DeviceContext* NewDC()
{
    auto& spare = SpareDCs();
    if (spare.empty())
        return new DeviceContext;
    DeviceContext* dc = spare.back();
    spare.pop_back();
    return dc;
}

static void RetireDC(DeviceContext* dc)
{
    constexpr size_t kSpareDCs = 8;
    auto& spare = SpareDCs();
    // Past eight spares the DC is deleted. Otherwise it is cleared here, so that NewDC can hand it
    // out as it is.
    if (spare.size() >= kSpareDCs) {
        delete dc;
        return;
    }
    dc->Clear();
    spare.push_back(dc);
}

void RetainState(const DcState& s, HDC hdc)
{
    Retain(s.pen, hdc);
    Retain(s.brush, hdc);
    Retain(s.font, hdc);
    Retain(s.bitmap, hdc);
}

void ReleaseState(const DcState& s)
{
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
    Release(s.bitmap);
}

static DcState DefaultState(bool memory)
{
    DcState s;
    s.pen = GetStockObject(BLACK_PEN);
    s.brush = GetStockObject(WHITE_BRUSH);
    s.font = DefaultFont();
    s.bitmap = memory ? DefaultBitmap() : 0;
    return s;
}

// Points a memory DC at the pixels of its selected bitmap.
static void BindBitmap(DeviceContext* dc)
{
    BitmapObject* bm = dc->Bitmap();
    // The pointer leads into the bitmap object and must not outlast its selection. Without a
    // bitmap the surface is null and the base clip stays empty.
    dc->surface = bm ? &bm->surface : nullptr;
    dc->baseClip.clear();
    if (bm)
        dc->baseClip.add(IRect{0, 0, bm->surface.width, bm->surface.height});
    dc->InvalidateClip();
}

// Saved states, attributes and the user clip go back to their defaults, while the origin, the
// window and a window DC's base clip stay. A memory DC falls back to the default bitmap, hence the
// new binding.
static void ResetState(HDC hdc, DeviceContext* dc)
{
    for (const DcState& s : dc->saved)
        ReleaseState(s);
    dc->saved.clear();
    ReleaseState(dc->state);
    dc->state = DefaultState(dc->memory);
    RetainState(dc->state, hdc);
    if (dc->memory)
        BindBitmap(dc);
    dc->InvalidateClip();
}

static void FreeDC(HDC hdc, DeviceContext* dc)
{
    for (const DcState& s : dc->saved)
        ReleaseState(s);
    ReleaseState(dc->state);
    FreeHandle(hdc);
    RetireDC(dc);
}

// The surface is borrowed, neither copied nor freed here, so it must outlive the DC; the clip is
// copied. A DC from NewDC starts with a dirty clip and needs no InvalidateClip.
HDC CreateSurfaceDC(Surface* surface, int originX, int originY, const Region& clip, HWND window)
{
    DeviceContext* dc = NewDC();
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    dc->baseClip = clip;
    dc->window = window;
    HDC hdc = AllocHandle(HandleKind::DC, dc);
    dc->state = DefaultState(false);
    RetainState(dc->state, hdc);
    return hdc;
}

// Memory DCs are left alone, because BindBitmap derives their base clip from the bitmap.
void SetSurfaceDCClip(HDC hdc, const Region& clip)
{
    if (DeviceContext* dc = DcOf(hdc); dc && !dc->memory) {
        dc->baseClip = clip;
        dc->InvalidateClip();
    }
}

// The clip is rebuilt because the user clip moves with the origin. The base clip does not move, so
// a caller that shifts the visible area must set that as well.
void SetSurfaceDCOrigin(HDC hdc, int originX, int originY)
{
    if (DeviceContext* dc = DcOf(hdc); dc && !dc->memory) {
        dc->originX = originX;
        dc->originY = originY;
        dc->InvalidateClip();
    }
}

void DestroySurfaceDC(HDC hdc)
{
    if (DeviceContext* dc = DcOf(hdc); dc && !dc->memory)
        FreeDC(hdc, dc);
}

Surface* SurfaceOfDC(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->surface : nullptr;
}

HWND WindowFromDC(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->window : 0;
}

void ResetDCState(HDC hdc)
{
    if (DeviceContext* dc = DcOf(hdc))
        ResetState(hdc, dc);
}

// On failure *out keeps its old value.
bool GetRegionOfHandle(HRGN hrgn, Region* out)
{
    RegionObject* r = RegionOf(hrgn);
    if (!r)
        return false;
    *out = r->region;
    return true;
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

// ---------------------------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC)
{
    DeviceContext* dc = NewDC();
    // Must be set before BindBitmap, because Bitmap() answers null for a DC not marked as memory.
    dc->memory = true;
    // The handle is needed before RetainState, which records it as the owner of a bitmap that is
    // not stock.
    HDC hdc = AllocHandle(HandleKind::DC, dc);
    dc->state = DefaultState(true);
    RetainState(dc->state, hdc);
    BindBitmap(dc);
    return hdc;
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    // A window's DC belongs to USER, which releases it with ReleaseDC or EndPaint.
    if (!dc || !dc->memory)
        return FALSE;
    FreeDC(hdc, dc);
    return TRUE;
}

// Returns the new depth of the stack, which is the level RestoreDC takes to come back here. The
// copy takes counts of its own: a pen selected once and then saved once counts 2.
INT16 SaveDC(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    RetainState(dc->state, hdc);
    return INT16(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, INT16 level)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    int n = int(dc->saved.size());
    // With three saved states, -1 gives 3, the newest, and -3 gives 1. Level 0 and levels beyond
    // the stack fail before any state is touched.
    int target = level < 0 ? n + level + 1 : level;  // the level to go back to, 1-based
    if (target < 1 || target > n)
        return FALSE;
    // Newer states are discarded with their counts: going back to level 1 of 3 drops 3 and 2.
    while (int(dc->saved.size()) > target) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    ReleaseState(dc->state);
    dc->state = dc->saved.back();  // its references move over with it
    dc->saved.pop_back();
    // The restored state may name another bitmap, so surface and base clip must follow it.
    if (dc->memory)
        BindBitmap(dc);
    dc->InvalidateClip();
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    DeviceContext* dc = DcOf(hdc);
    GdiObject* object = ObjectOf(handle);
    if (!dc || !object)
        return 0;
    HGDIOBJ* slot = nullptr;
    switch (object->kind) {
    case HandleKind::Pen:
        slot = &dc->state.pen;
        break;
    case HandleKind::Brush:
        slot = &dc->state.brush;
        break;
    case HandleKind::Font:
        slot = &dc->state.font;
        break;
    case HandleKind::Bitmap: {
        if (!dc->memory)
            return 0;
        auto* bm = static_cast<BitmapObject*>(object);
        if (!bm->stock && bm->dc != 0 && bm->dc != hdc)
            return 0;  // a bitmap lives in one memory DC at a time
        slot = &dc->state.bitmap;
        break;
    }
    case HandleKind::Region: {
        // Selecting a region sets the clip to a copy of it; the answer is the region's kind.
        auto* rgn = static_cast<RegionObject*>(object);
        // No count is taken, as the DC keeps no region handle. An empty region clips everything
        // away; it does not lift the clip.
        dc->state.hasUserClip = true;
        dc->state.userClip = rgn->region;
        dc->InvalidateClip();
        if (rgn->region.empty())
            return 1;  // NULLREGION
        return rgn->region.rects().size() == 1 ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
    }
    default:
        return 0;
    }
    HGDIOBJ previous = *slot;
    if (previous == handle)
        return previous;
    Retain(object, hdc);
    *slot = handle;
    // Unless a saved state still holds it, a previous bitmap can now be selected into another DC.
    Release(previous);
    if (object->kind == HandleKind::Bitmap)
        BindBitmap(dc);
    return previous;
}

INT16 GetDeviceCaps(HDC hdc, INT16 index)
{
    if (!DcOf(hdc))
        return 0;
    int bits = DisplayBits();
    switch (index) {
    case HORZRES:
    case VERTRES: {
        int w = 640, h = 480;
        CurrentBackend().ScreenSize(&w, &h);
        return INT16(index == HORZRES ? w : h);
    }
    case BITSPIXEL:
        return INT16(bits);
    case PLANES:
        return 1;
    case NUMCOLORS:
        // Any depth other than 4 or 8 answers -1.
        return bits == 4 ? 16 : bits == 8 ? 256 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case 2:  // TECHNOLOGY
        return 1;  // DT_RASDISPLAY
    case 40:  // ASPECTX
    case 42:  // ASPECTY
    case 44:  // ASPECTXY
        return 36;
    default:
        return 0;
    }
}

// MM_TEXT is the one mode accepted, because the coordinate helpers apply origins and no scaling.
INT16 SetMapMode(HDC hdc, INT16 mode)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || mode != MM_TEXT)
        return 0;
    INT16 previous = dc->state.mapMode;
    dc->state.mapMode = mode;
    return previous;
}

INT16 GetMapMode(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->state.mapMode : 0;
}

INT16 SetROP2(HDC hdc, INT16 mode)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || mode < 1 || mode > 16)
        return 0;
    INT16 previous = dc->state.rop2;
    dc->state.rop2 = mode;
    return previous;
}

INT16 SetStretchBltMode(HDC hdc, INT16 mode)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR)
        return 0;
    INT16 previous = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return previous;
}

// The clip needs no rebuilding: the base clip is in surface coordinates and the user clip in
// device ones, so neither depends on this origin. The previous origin comes back with x in the low
// word and y in the high word; 0 can mean either (0, 0) or a bad handle.
DWORD SetWindowOrg(HDC hdc, INT16 x, INT16 y)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    POINT previous = dc->state.windowOrg;
    dc->state.windowOrg = {x, y};
    return DWORD(MAKELONG(previous.x, previous.y));
}

DWORD SetViewportOrg(HDC hdc, INT16 x, INT16 y)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    POINT previous = dc->state.viewportOrg;
    dc->state.viewportOrg = {x, y};
    return DWORD(MAKELONG(previous.x, previous.y));
}

// Classifies the clip after it was cut to the surface, so the answer can be 1 (empty) even when
// the user clip is not.
static INT16 RegionKind(DeviceContext* dc)
{
    const auto& rects = dc->Clip();
    return rects.empty() ? 1 : rects.size() == 1 ? 2 : 3;
}

INT16 IntersectClipRect(HDC hdc, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    // Device coordinates, not surface ones: UpdateClip adds the DC's origin later, and SX here
    // would add it twice. A later move of the window origin leaves this rectangle where it is.
    IRect r{dc->DX(left), dc->DY(top), dc->DX(right), dc->DY(bottom)};
    if (dc->state.hasUserClip) {
        dc->state.userClip.intersect(r);
    } else {
        // The DC's visible area still limits it (see UpdateClip).
        dc->state.userClip.clear();
        dc->state.userClip.add(r);
        dc->state.hasUserClip = true;
    }
    dc->InvalidateClip();
    return RegionKind(dc);
}

INT16 GetClipBox(HDC hdc, LPRECT rect)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !rect)
        return 0;
    IRect b = dc->ClipBounds();
    // SX(0) is the total shift from logical to surface, so subtracting it turns the bounds back.
    // With originX 100 and windowOrg.x 10 the shift is 90, and a surface edge at 120 is reported
    // as 30.
    int dx = dc->SX(0), dy = dc->SY(0);
    if (b.empty())
        *rect = {0, 0, 0, 0};
    else
        *rect = {INT16(b.left - dx), INT16(b.top - dy), INT16(b.right - dx), INT16(b.bottom - dy)};
    return RegionKind(dc);
}

// ---------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    COLORREF previous = dc->state.textColor;
    // The high byte is dropped, leaving the three color bytes.
    dc->state.textColor = color & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->state.textColor : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    COLORREF previous = dc->state.bkColor;
    dc->state.bkColor = color & 0xFFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->state.bkColor : 0;
}

INT16 SetBkMode(HDC hdc, INT16 mode)
{
    DeviceContext* dc = DcOf(hdc);
    // An unknown mode leaves the old one in force, which DrawText compares with OPAQUE.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    INT16 previous = dc->state.bkMode;
    dc->state.bkMode = mode;
    return previous;
}

INT16 GetBkMode(HDC hdc)
{
    DeviceContext* dc = DcOf(hdc);
    return dc ? dc->state.bkMode : 0;
}

// The flags are stored unchecked. A result of 0 can also be a previous TA_LEFT | TA_TOP.
UINT SetTextAlign(HDC hdc, UINT align)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc)
        return 0;
    UINT previous = dc->state.textAlign;
    dc->state.textAlign = align;
    return previous;
}
