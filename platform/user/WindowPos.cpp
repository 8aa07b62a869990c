// Where windows are: SetWindowPos and the calls built on it, ShowWindow with its minimized and
// maximized states, z-order, and the coordinate conversions.
#include "WindowPos.h"

#include <algorithm>

#include "Activation.h"
#include "NonClient.h"
#include "Paint.h"
#include "Surfaces.h"
#include "WmConstants.h"
#include "platform/common/Handles.h"

namespace win16::wm {

namespace {

bool IsTopmost(const Window* w) { return w->exStyle & WS_EX_TOPMOST; }

// Where the non-topmost band of a sibling list begins.
size_t FirstNormal(const std::vector<Window*>& s)
{
    size_t i = 0;
    while (i < s.size() && IsTopmost(s[i]))
        i++;
    return i;
}

// What a window's size change leaves to repaint. Its pixels stay where they were on the
// surface (the top-left corner does not move), so what was not client area before has nothing
// on it: every window that shows there paints it, its children too, whether or not the window
// clips them out of its own painting (a bar pulled up to its strip and dropped down again has
// its buttons back). A class that asks for a whole repaint in the direction of the change
// paints all of its own client area again on top of that; its children keep what they had.
void InvalidateAfterResize(Window* w, const IRect& oldSurfaceClient, int oldW, int oldH)
{
    Region exposed(SurfaceRect(w));
    exposed.subtract(oldSurfaceClient.intersect(SurfaceClient(w)));
    ExposeSubtree(w, exposed);
    int newW = w->rect.right - w->rect.left, newH = w->rect.bottom - w->rect.top;
    UINT cs = w->cls ? w->cls->style : 0;
    if (((cs & CS_HREDRAW) && newW != oldW) || ((cs & CS_VREDRAW) && newH != oldH))
        InvalidateWindow(w, nullptr, true);
    if (HasFrame(w))
        InvalidateFrame(w);
}

}  // namespace

IRect CalcClientRect(Window* w, const IRect& windowRect)
{
    RECT r = ToRECT(windowRect);
    HWND hwnd = w->hwnd;
    Send(w, WM_NCCALCSIZE, FALSE, PtrToLParam(&r));
    if (!Find(hwnd))
        return windowRect;
    IRect c = ToIRect(r);
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

bool PlaceInZOrder(Window* w, HWND after)
{
    if (!w->parent)
        return false;
    auto& s = w->parent->children;
    size_t oldIndex = size_t(std::find(s.begin(), s.end(), w) - s.begin());
    bool oldTopmost = IsTopmost(w);
    bool top = IsTopLevel(w);
    s.erase(s.begin() + long(oldIndex));
    size_t pos;
    if (after == HWND_TOPMOST) {
        if (top)
            w->exStyle |= WS_EX_TOPMOST;
        pos = 0;
    } else if (after == HWND_NOTOPMOST) {
        w->exStyle &= ~WS_EX_TOPMOST;
        pos = FirstNormal(s);
    } else if (after == HWND_TOP) {
        pos = IsTopmost(w) ? 0 : FirstNormal(s);
    } else if (after == HWND_BOTTOM) {
        w->exStyle &= ~WS_EX_TOPMOST;
        pos = s.size();
    } else {
        Window* a = Find(after);
        auto it = std::find(s.begin(), s.end(), a);
        pos = it == s.end() ? oldIndex : size_t(it - s.begin()) + 1;
        if (top) {
            size_t normal = FirstNormal(s);
            pos = IsTopmost(w) ? std::min(pos, normal) : std::max(pos, normal);
        }
    }
    pos = std::min(pos, s.size());
    s.insert(s.begin() + long(pos), w);
    if (top && oldTopmost != IsTopmost(w))
        SyncSurfaceTopmost(w);
    return pos != oldIndex || oldTopmost != IsTopmost(w);
}

void BringToTop(Window* w)
{
    if (!w || !w->parent)
        return;
    if (!IsTopLevel(w)) {
        PlaceInZOrder(w, HWND_TOP);
        return;
    }
    PlaceInZOrder(w, HWND_TOP);
    RaiseTopSurface(w);
    // Owned windows stay above their owner.
    std::vector<Window*> owned;
    for (auto it = Desktop()->children.rbegin(); it != Desktop()->children.rend(); ++it)
        if ((*it)->owner == w && ((*it)->style & WS_VISIBLE))
            owned.push_back(*it);
    for (Window* o : owned) {
        PlaceInZOrder(o, HWND_TOP);
        RaiseTopSurface(o);
    }
}

namespace {

// The change as asked, with what it would leave as it is marked so (SWP_NOMOVE, SWP_NOSIZE),
// and the present position and size where it leaves them: the window sees what will happen.
WINDOWPOS RequestedChange(const Window* w, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    const IRect& r = w->rect;
    if (!(flags & SWP_NOMOVE) && x == r.left && y == r.top)
        flags |= SWP_NOMOVE;
    if (!(flags & SWP_NOSIZE) && std::max(cx, 0) == r.right - r.left &&
        std::max(cy, 0) == r.bottom - r.top)
        flags |= SWP_NOSIZE;
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = r.right - r.left;
        cy = r.bottom - r.top;
    }
    return WINDOWPOS{w->hwnd, after, INT16(x), INT16(y), INT16(cx), INT16(cy), flags};
}

// WM_NCCALCSIZE of a change of size: the new window rectangle becomes the new client rectangle;
// the old rectangles and the change go with it.
IRect CalcClientRectForChange(Window* w, const IRect& newRect, WINDOWPOS* pos)
{
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = ToRECT(newRect);
    params.rgrc[1] = ToRECT(w->rect);
    params.rgrc[2] = ToRECT(w->client);
    params.lppos = pos;
    HWND hwnd = w->hwnd;
    Send(w, WM_NCCALCSIZE, TRUE, PtrToLParam(&params));
    if (!Find(hwnd))
        return newRect;
    IRect c = ToIRect(params.rgrc[0]);
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

// The activation that a change of a top-level window brings unless it asks for none or hides
// it; false when the window is gone meanwhile.
bool ActivateIfAsked(Window*& w, HWND hwnd, bool top, UINT flags, bool hide)
{
    if (top && !(flags & SWP_NOACTIVATE) && !hide && IsVisibleChain(w) && !w->iconic &&
        !(w->style & WS_DISABLED)) {
        ActivateWindow(w, WA_ACTIVE);
        if (!(w = Find(hwnd)))
            return false;
    }
    return true;
}

}  // namespace

bool SetWindowPosition(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags,
                       bool fromHost)
{
    if (!w || w == Desktop())
        return false;
    HWND hwnd = w->hwnd;
    const IRect hostRect{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    WINDOWPOS pos = RequestedChange(w, after, x, y, cx, cy, flags);
    Send(w, WM_WINDOWPOSCHANGING, 0, PtrToLParam(&pos));
    if (!(w = Find(hwnd)))
        return false;
    after = pos.hwndInsertAfter;
    flags = pos.flags;

    bool top = IsTopLevel(w);
    IRect oldRect = w->rect, oldClient = w->client;
    IRect newRect = oldRect;
    if (!(flags & SWP_NOMOVE))
        newRect = oldRect.offset(pos.x - oldRect.left, pos.y - oldRect.top);
    if (!(flags & SWP_NOSIZE)) {
        newRect.right = newRect.left + std::max<int>(pos.cx, 0);
        newRect.bottom = newRect.top + std::max<int>(pos.cy, 0);
    }
    int oldW = oldRect.right - oldRect.left, oldH = oldRect.bottom - oldRect.top;
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = newRect.right - newRect.left != oldW || newRect.bottom - newRect.top != oldH;
    bool wasVisible = w->style & WS_VISIBLE;
    bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
    // Asked to be where it is as it is (a relayout of a bar's buttons does that forty times):
    // nothing on the screen changes and nothing more is told, but a top-level window asked
    // without SWP_NOACTIVATE is still activated.
    if (!(moved || sized || show || hide) && (flags & SWP_NOZORDER) && !(flags & SWP_FRAMECHANGED))
        return ActivateIfAsked(w, hwnd, top, flags, false);

    // Where the client area was, for what a change of size leaves to repaint.
    IRect oldSurfaceClient = sized && !(flags & SWP_NOREDRAW) ? SurfaceClient(w) : IRect{};
    Region oldVisible;
    // A window without area (made at 0 x 0, placed afterwards) leaves nothing behind.
    if (!top && !oldRect.empty() && IsDrawable(w))
        oldVisible = VisibleRegion(w, false);

    IRect newClient = oldClient;
    if (sized || (flags & SWP_FRAMECHANGED)) {
        newClient = CalcClientRectForChange(w, newRect, &pos);
        if (!(w = Find(hwnd)))
            return false;
    } else if (moved) {
        newClient = oldClient.offset(newRect.left - oldRect.left, newRect.top - oldRect.top);
    }

    bool zChanged = false;
    if (!(flags & SWP_NOZORDER)) {
        zChanged = PlaceInZOrder(w, after);
        if (top && (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST))
            RaiseTopSurface(w);
    }

    w->rect = newRect;
    w->client = newClient;
    if (show)
        w->style |= WS_VISIBLE;
    if (hide)
        w->style &= ~WS_VISIBLE;

    if (top) {
        // The host's own change needs no request back unless the window changed it.
        if ((moved || sized) && (!fromHost || newRect != hostRect))
            SyncSurfaceGeometry(w);
        else if (sized && w->surface)
            w->surface->resize(newRect.right - newRect.left, newRect.bottom - newRect.top);
        if (show || hide)
            SyncSurfaceVisibility(w);
    }

    if (!(flags & SWP_NOREDRAW)) {
        if (top) {
            if (show) {
                ExposeSubtree(w, Region(SurfaceRect(w)));
                InvalidateFrame(w);
            } else if (sized && IsDrawable(w)) {
                InvalidateAfterResize(w, oldSurfaceClient, oldW, oldH);
            } else if (flags & SWP_FRAMECHANGED) {
                InvalidateFrame(w);
            }
        } else {
            if (!oldVisible.empty() && (hide || moved || sized || zChanged)) {
                Region vacated = oldVisible;
                if (IsDrawable(w))
                    vacated.subtract(SurfaceRect(w));
                ExposeSubtree(w->parent, vacated);
            }
            if (IsDrawable(w)) {
                if (show || moved || zChanged)
                    ExposeSubtree(w, Region(SurfaceRect(w)));
                else if (sized)
                    InvalidateAfterResize(w, oldSurfaceClient, oldW, oldH);
                else if (flags & SWP_FRAMECHANGED)
                    InvalidateFrame(w);
            }
        }
    }

    if (hide) {
        ForgetUpdate(w);
        PassActivationFrom(w);
        if (!(w = Find(hwnd)))
            return false;
    }
    if (!ActivateIfAsked(w, hwnd, top, flags, hide))
        return false;

    if (!(moved || sized || zChanged || show || hide || (flags & SWP_FRAMECHANGED)))
        return true;
    // What was done, for the window: the new place and size, the flags of what stayed as it
    // was, and whether the client area moved or changed its size.
    UINT done = flags & ~(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!moved)
        done |= SWP_NOMOVE;
    if (!sized)
        done |= SWP_NOSIZE;
    if (!zChanged)
        done |= SWP_NOZORDER;
    if (w->client.left == oldClient.left && w->client.top == oldClient.top)
        done |= SWP_NOCLIENTMOVE;
    if (ClientWidth(w) == oldClient.right - oldClient.left &&
        ClientHeight(w) == oldClient.bottom - oldClient.top)
        done |= SWP_NOCLIENTSIZE;
    pos = WINDOWPOS{hwnd, after, INT16(w->rect.left), INT16(w->rect.top),
                    INT16(w->rect.right - w->rect.left), INT16(w->rect.bottom - w->rect.top), done};
    Send(w, WM_WINDOWPOSCHANGED, 0, PtrToLParam(&pos));
    return true;
}

void DefaultPosChanging(Window* w, WINDOWPOS* pos)
{
    if (!pos || (pos->flags & SWP_NOSIZE) || !KeepsToMinMax(w))
        return;
    HWND hwnd = w->hwnd;
    MINMAXINFO mmi = QueryMinMaxInfo(w);
    if (Find(hwnd))
        HoldToTrackSizes(mmi, &pos->cx, &pos->cy, w->iconic);
}

void DefaultPosChanged(Window* w, const WINDOWPOS* pos)
{
    if (!pos)
        return;
    HWND hwnd = w->hwnd;
    if (!(pos->flags & SWP_NOCLIENTMOVE)) {
        Send(w, WM_MOVE, 0, MAKELONG(w->client.left, w->client.top));
        if (!(w = Find(hwnd)))
            return;
    }
    if (!(pos->flags & SWP_NOCLIENTSIZE)) {
        UINT type = w->iconic ? SIZE_MINIMIZED : w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(w, WM_SIZE, type, MAKELONG(ClientWidth(w), ClientHeight(w)));
    }
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

namespace {

// Minimized or restored from minimized, the window keeps its rectangle here (the host shows the
// icon), but it hears of the change as of any other, and its WM_SIZE comes from there.
void AnnounceStateChange(Window* w)
{
    HWND hwnd = w->hwnd;
    const UINT kept = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    WINDOWPOS pos = RequestedChange(w, 0, 0, 0, 0, 0, kept);
    Send(w, WM_WINDOWPOSCHANGING, 0, PtrToLParam(&pos));
    if (!(w = Find(hwnd)))
        return;
    pos = RequestedChange(w, 0, 0, 0, 0, 0, kept | SWP_FRAMECHANGED | SWP_NOCLIENTMOVE);
    Send(w, WM_WINDOWPOSCHANGED, 0, PtrToLParam(&pos));
}

void ShowFlag(Window* w, bool activate)
{
    HWND hwnd = w->hwnd;
    if (!(w->style & WS_VISIBLE)) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(hwnd)))
            return;
        SetWindowPosition(w, 0, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                              (activate ? 0 : SWP_NOACTIVATE));
    } else if (activate && IsTopLevel(w) && !w->iconic) {
        ActivateWindow(w, WA_ACTIVE);
    }
}

void Minimize(Window* w, bool activate)
{
    HWND hwnd = w->hwnd;
    if (!w->iconic) {
        if (!w->zoomed)
            w->restoreRect = w->rect;
        w->iconic = true;
        w->style |= WS_MINIMIZE;
        w->style &= ~WS_MAXIMIZE;
        if (!(w->style & WS_VISIBLE)) {
            Send(w, WM_SHOWWINDOW, TRUE, 0);
            if (!(w = Find(hwnd)))
                return;
            w->style |= WS_VISIBLE;
        }
        if (IsTopLevel(w)) {
            SyncSurfaceVisibility(w);
            if (!activate)
                PassActivationFrom(w);
            else
                ActivateWindow(w, WA_ACTIVE);
        }
        if ((w = Find(hwnd)))
            AnnounceStateChange(w);
    }
}

void Restore(Window* w)
{
    HWND hwnd = w->hwnd;
    if (w->iconic) {
        w->iconic = false;
        w->style &= ~WS_MINIMIZE;
        if (w->zoomed) {
            w->style |= WS_MAXIMIZE;
        }
        if (IsTopLevel(w)) {
            SyncSurfaceVisibility(w);
            ExposeSubtree(w, Region(SurfaceRect(w)));
            InvalidateFrame(w);
        }
        AnnounceStateChange(w);
        return;
    }
    if (w->zoomed && (w = Find(hwnd))) {
        w->zoomed = false;
        w->style &= ~WS_MAXIMIZE;
        IRect r = w->restoreRect;
        SetWindowPosition(w, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void Maximize(Window* w)
{
    HWND hwnd = w->hwnd;
    if (w->iconic)
        Restore(w);
    if (!(w = Find(hwnd)) || w->zoomed)
        return;
    // Where and how large the window says it is maximized; by default its frame lies just off
    // the screen (or the parent's client area) and the caption stays in view.
    MINMAXINFO mmi = QueryMinMaxInfo(w);
    if (!(w = Find(hwnd)) || w->zoomed)
        return;
    w->restoreRect = w->rect;
    w->zoomed = true;
    w->style |= WS_MAXIMIZE;
    SetWindowPosition(w, 0, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                      mmi.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

BOOL ShowWindow(HWND hwnd, INT16 cmdShow)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (cmdShow) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if ((w = Find(hwnd)))
            SetWindowPosition(w, 0, 0, 0, 0, 0,
                              SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                  SWP_NOACTIVATE);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        Minimize(w, cmdShow == SW_SHOWMINIMIZED);
        break;
    case SW_SHOWMAXIMIZED:
        ShowFlag(w, false);
        if ((w = Find(hwnd)))
            Maximize(w);
        if ((w = Find(hwnd)) && IsTopLevel(w))
            ActivateWindow(w, WA_ACTIVE);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
        if (w->iconic || w->zoomed)
            Restore(w);
        if ((w = Find(hwnd)))
            ShowFlag(w, cmdShow != SW_SHOWNOACTIVATE);
        break;
    case SW_SHOWNA:
        ShowFlag(w, false);
        break;
    case SW_SHOW:
    default:
        ShowFlag(w, true);
        break;
    }
    return wasVisible;
}

BOOL MoveWindow(HWND hwnd, INT16 x, INT16 y, INT16 width, INT16 height, BOOL repaint)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    return SetWindowPosition(w, 0, x, y, width, height,
                             SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW))
               ? TRUE
               : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, INT16 x, INT16 y, INT16 cx, INT16 cy, UINT flags)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    if (!(flags & SWP_NOZORDER) && !IsTopLevel(w) &&
        (after == HWND_TOPMOST || after == HWND_NOTOPMOST))
        after = HWND_TOP;
    return SetWindowPosition(w, after, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return FALSE;
    if (IsTopLevel(w)) {
        BringToTop(w);
        if (IsVisibleChain(w) && !(w->style & WS_DISABLED))
            ActivateWindow(w, WA_ACTIVE);
        return TRUE;
    }
    return SetWindowPosition(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) ? TRUE : FALSE;
}

void GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = Find(hwnd);
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    if (w == Desktop()) {
        int sw = 0, sh = 0;
        CurrentBackend().ScreenSize(&sw, &sh);
        w->rect = w->client = IRect{0, 0, sw, sh};
    }
    *rect = ToRECT(ScreenRect(w));
}

void GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = Find(hwnd);
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    if (w == Desktop()) {
        RECT r;
        GetWindowRect(hwnd, &r);
    }
    *rect = RECT{0, 0, INT16(ClientWidth(w)), INT16(ClientHeight(w))};
}

void ClientToScreen(HWND hwnd, LPPOINT pt)
{
    Window* w = Find(hwnd);
    if (!w || !pt)
        return;
    IRect c = ScreenClient(w);
    pt->x = INT16(pt->x + c.left);
    pt->y = INT16(pt->y + c.top);
}

void ScreenToClient(HWND hwnd, LPPOINT pt)
{
    Window* w = Find(hwnd);
    if (!w || !pt)
        return;
    IRect c = ScreenClient(w);
    pt->x = INT16(pt->x - c.left);
    pt->y = INT16(pt->y - c.top);
}

void MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    if (!pts)
        return;
    Window* a = from ? Find(from) : Desktop();
    Window* b = to ? Find(to) : Desktop();
    if (!a || !b)
        return;
    IRect ca = ScreenClient(a), cb = ScreenClient(b);
    for (UINT i = 0; i < count; i++) {
        pts[i].x = INT16(pts[i].x + ca.left - cb.left);
        pts[i].y = INT16(pts[i].y + ca.top - cb.top);
    }
}
