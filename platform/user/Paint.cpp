// Update regions, visible regions, and the painting calls of the API.
#include "Paint.h"

#include <cstring>
#include <utility>

#include "NonClient.h"
#include "Surfaces.h"

namespace win16::wm {

namespace {

IRect ClientBox(const Window* w) { return IRect{0, 0, ClientWidth(w), ClientHeight(w)}; }

// Siblings paint from the bottom of the z-order up: one that does not clip its siblings draws
// over those below it, and a sibling above must come after it to show on top.
Window* SearchPaint(Window* v, Window* filter)
{
    if (!(v->style & WS_VISIBLE) || (IsTopLevel(v) && v->iconic))
        return nullptr;
    if ((!v->update.empty() || v->ncDirty) && (!filter || IsDescendant(filter, v)))
        return v;
    for (auto c = v->children.rbegin(); c != v->children.rend(); ++c)
        if (Window* f = SearchPaint(*c, filter))
            return f;
    return nullptr;
}

void ExposeWindow(Window* v, const Region& area)
{
    if (!(v->style & WS_VISIBLE))
        return;
    Region vis = VisibleRegion(v, true);
    vis.intersect(area);
    if (!vis.empty()) {
        IRect c = SurfaceClient(v);
        vis.offset(-c.left, -c.top);
        if (v->update.empty())
            v->update = std::move(vis);
        else
            v->update.add(vis);
        v->erase = true;
    }
    if (HasFrame(v) && !v->ncDirty) {
        Region frame = VisibleRegion(v, false);
        frame.subtract(SurfaceClient(v));
        frame.intersect(area);
        if (!frame.empty())
            v->ncDirty = true;
    }
    for (Window* c : v->children)
        ExposeWindow(c, area);
}

// What a window that does not clip its siblings paints of `area` covers the siblings above it
// (and above each ancestor that does not clip them either) where they overlap: they paint that
// part again, after it.
void ExposeSiblingsAbove(const Window* w, const Region& area)
{
    IRect bounds = area.bounds();
    for (const Window* a = w; a->parent && !IsTopLevel(a); a = a->parent) {
        if (a->style & WS_CLIPSIBLINGS)
            continue;
        for (Window* s : a->parent->children) {
            if (s == a)
                break;
            if ((s->style & WS_VISIBLE) && !SurfaceRect(s).intersect(bounds).empty())
                ExposeWindow(s, area);
        }
    }
}

// `r` less the windows that cover it. The answer for many of them is kept for the next time
// the same rectangles are cut out of the same region: a window's exposure and then its paint
// (the bar's, less its forty buttons) ask for the same one, one right after the other.
void CutOut(Region& r, const std::vector<IRect>& covering)
{
    constexpr size_t kWorthKeeping = 8;
    struct Kept {
        Region in, out;
        std::vector<IRect> covering;
    };
    if (covering.size() < kWorthKeeping) {
        r.subtract(covering);
        return;
    }
    static Kept* kept = new Kept;  // never destroyed: windows may still be painted at exit
    if (covering == kept->covering && r.rects() == kept->in.rects()) {
        r = kept->out;
        return;
    }
    kept->in = r;
    kept->covering = covering;
    r.subtract(covering);
    kept->out = r;
}

}  // namespace

Region VisibleRegion(const Window* w, bool clientOnly)
{
    if (!IsDrawable(w))
        return Region();
    // The windows that cover w are cut out together, each set in one sweep: a bar of forty
    // buttons cut out one by one would splinter the region forty times over.
    std::vector<IRect> covering;
    Region r(clientOnly ? SurfaceClient(w) : SurfaceRect(w));
    for (const Window* a = w; !IsTopLevel(a); a = a->parent) {
        const Window* p = a->parent;
        const IRect pc = SurfaceClient(p);
        r.intersect(pc);
        // Only a window with WS_CLIPSIBLINGS keeps out of the siblings above it; without it,
        // siblings overlap in the order they paint (a group box round its buttons).
        if (a->style & WS_CLIPSIBLINGS) {
            covering.clear();
            for (const Window* s : p->children) {
                if (s == a)
                    break;
                if (s->style & WS_VISIBLE)
                    covering.push_back(s->rect.offset(pc.left, pc.top));
            }
            CutOut(r, covering);
        }
        if (r.empty())
            return r;
    }
    if (w->style & WS_CLIPCHILDREN) {
        const IRect wc = SurfaceClient(w);
        covering.clear();
        for (const Window* c : w->children)
            if (c->style & WS_VISIBLE)
                covering.push_back(c->rect.offset(wc.left, wc.top));
        CutOut(r, covering);
    }
    return r;
}

void InvalidateWindow(Window* w, const Region* clientRgn, bool erase, bool allChildren)
{
    if (!IsDrawable(w))
        return;
    Region r = clientRgn ? *clientRgn : Region(ClientBox(w));
    r.intersect(ClientBox(w));
    if (!r.empty()) {
        w->update.add(r);
        if (erase)
            w->erase = true;
    }
    if (r.empty() || (!allChildren && (w->style & WS_CLIPCHILDREN)))
        return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        Region rc = r;
        rc.intersect(c->rect);
        if (rc.empty())
            continue;
        if (HasFrame(c)) {
            Region frame = rc;
            frame.subtract(c->client);
            if (!frame.empty())
                c->ncDirty = true;
        }
        rc.offset(-c->client.left, -c->client.top);
        InvalidateWindow(c, &rc, erase, allChildren);
    }
}

void ValidateWindow(Window* w, const Region* clientRgn)
{
    if (!clientRgn) {
        w->update.clear();
        w->erase = false;
    } else {
        w->update.subtract(*clientRgn);
        if (w->update.empty())
            w->erase = false;
    }
    if (w->style & WS_CLIPCHILDREN)
        return;
    Region r = clientRgn ? *clientRgn : Region(ClientBox(w));
    for (Window* c : w->children) {
        Region rc = r;
        rc.intersect(c->client);
        if (rc.empty())
            continue;
        rc.offset(-c->client.left, -c->client.top);
        ValidateWindow(c, &rc);
    }
}

void InvalidateFrame(Window* w)
{
    if (HasFrame(w) && IsDrawable(w))
        w->ncDirty = true;
}

void ExposeSubtree(Window* root, const Region& area)
{
    if (area.empty() || !IsDrawable(root))
        return;
    ExposeWindow(root, area);
    ExposeSiblingsAbove(root, area);
}

void ForgetUpdate(Window* w)
{
    w->update.clear();
    w->erase = false;
    w->ncDirty = false;
    for (Window* c : w->children)
        ForgetUpdate(c);
}

bool NeedsPaint(const Window* w)
{
    return (!w->update.empty() || w->ncDirty) && IsDrawable(w);
}

Window* FindWindowToPaint(HWND filter)
{
    Window* f = filter ? Find(filter) : nullptr;
    if (filter && !f)
        return nullptr;
    for (Window* top : Desktop()->children)
        if (Window* w = SearchPaint(top, f))
            return w;
    return nullptr;
}

void PaintFrameIfDue(Window* w)
{
    if (!w->ncDirty)
        return;
    w->ncDirty = false;
    if (HasFrame(w) && IsDrawable(w))
        Send(w, WM_NCPAINT, 1, 0);
}

void PaintNow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || !IsDrawable(w))
        return;
    if (!w->update.empty())
        Send(w, WM_PAINT, 0, 0);
    else if (w->ncDirty)
        PaintFrameIfDue(w);
    if (!(w = Find(hwnd)))
        return;
    std::vector<HWND> children;
    for (auto c = w->children.rbegin(); c != w->children.rend(); ++c)
        children.push_back((*c)->hwnd);
    for (HWND c : children)
        PaintNow(c);
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

namespace {

gdi::Surface* SurfaceFor(Window* w)
{
    static gdi::Surface nowhere;  // the DC of the screen, or of a window without a surface
    Window* top = w ? TopLevelOf(w) : nullptr;
    return top && top->surface ? top->surface.get() : &nowhere;
}

HDC MakeDC(Window* w, bool client, const Region* limit)
{
    if (!w || w == Desktop())
        return gdi::CreateSurfaceDC(SurfaceFor(nullptr), 0, 0, Region(), w ? w->hwnd : 0);
    Region clip = VisibleRegion(w, client);
    IRect origin = client ? SurfaceClient(w) : SurfaceRect(w);
    if (limit && limit->rects().size() == 1) {
        clip.intersect(limit->rects()[0].offset(origin.left, origin.top));
    } else if (limit) {
        Region l = *limit;
        l.offset(origin.left, origin.top);
        clip.intersect(l);
    }
    return gdi::CreateSurfaceDC(SurfaceFor(w), origin.left, origin.top, clip, w->hwnd);
}

Region RegionOf(const RECT* rect)
{
    return Region(ToIRect(*rect));
}

}  // namespace

void UpdateWindow(HWND hwnd)
{
    PaintNow(hwnd);
}

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase)
{
    if (!hwnd) {
        for (HWND t : TopLevelWindows())
            if (Window* w = Find(t)) {
                InvalidateWindow(w, nullptr, erase, true);
                InvalidateFrame(w);
            }
        return;
    }
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return;
    if (rect) {
        Region r = RegionOf(rect);
        InvalidateWindow(w, &r, erase);
    } else {
        InvalidateWindow(w, nullptr, erase);
    }
}

void ValidateRect(HWND hwnd, LPCRECT rect)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return;
    if (rect) {
        Region r = RegionOf(rect);
        ValidateWindow(w, &r);
    } else {
        ValidateWindow(w, nullptr);
    }
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window* w = Find(hwnd);
    if (!w) {
        if (rect)
            *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    IRect b = IsDrawable(w) ? w->update.bounds() : IRect{};
    if (rect)
        *rect = ToRECT(b);
    if (erase && w->erase && !b.empty()) {
        w->erase = false;
        Region upd = w->update;
        HDC hdc = MakeDC(w, true, &upd);
        Send(w, WM_ERASEBKGND, hdc, 0);
        gdi::DestroySurfaceDC(hdc);
    }
    return b.empty() ? FALSE : TRUE;
}

// Flags of Windows that the header leaves out.
#define RDW_INTERNALPAINT_ 0x0002
#define RDW_VALIDATE_ 0x0008
#define RDW_NOERASE_ 0x0020
#define RDW_NOCHILDREN_ 0x0040
#define RDW_ALLCHILDREN_ 0x0080
#define RDW_FRAME_ 0x0400

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN rgn, UINT flags)
{
    (void)rgn;  // FIXME: a region's rectangles are GDI's; the whole window stands for it
    Window* w = hwnd ? Find(hwnd) : nullptr;
    if (!hwnd) {
        InvalidateRect(0, nullptr, (flags & RDW_ERASE) ? TRUE : FALSE);
        return TRUE;
    }
    if (!w)
        return FALSE;
    bool all = (flags & RDW_ALLCHILDREN_) && !(flags & RDW_NOCHILDREN_);
    Region r = rect && !rgn ? RegionOf(rect) : Region(IRect{0, 0, ClientWidth(w), ClientHeight(w)});
    if (flags & RDW_INVALIDATE) {
        InvalidateWindow(w, &r, (flags & RDW_ERASE) != 0, all);
        if (flags & RDW_FRAME_)
            InvalidateFrame(w);
    }
    if (flags & RDW_VALIDATE_)
        ValidateWindow(w, &r);
    if (flags & RDW_UPDATENOW)
        PaintNow(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* w = Find(hwnd);
    if (!w || !ps)
        return 0;
    PaintFrameIfDue(w);
    if (!(w = Find(hwnd)))
        return 0;
    Region update = std::move(w->update);
    bool erase = w->erase;
    w->update.clear();
    w->erase = false;
    HDC hdc = MakeDC(w, true, &update);
    std::memset(ps, 0, sizeof *ps);
    ps->hdc = hdc;
    ps->rcPaint = ToRECT(IsDrawable(w) ? update.bounds() : IRect{});
    if (erase && IsDrawable(w)) {
        LRESULT erased = Send(w, WM_ERASEBKGND, hdc, 0);
        ps->fErase = erased ? FALSE : TRUE;
    }
    return hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (ps && ps->hdc)
        gdi::DestroySurfaceDC(ps->hdc);
}

HDC GetDC(HWND hwnd)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w)
        return 0;
    return MakeDC(w, true, nullptr);
}

HDC GetWindowDC(HWND hwnd)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w)
        return 0;
    return MakeDC(w, false, nullptr);
}

INT16 ReleaseDC(HWND, HDC hdc)
{
    if (!hdc)
        return 0;
    gdi::DestroySurfaceDC(hdc);
    return 1;
}
