// The window tree: the registry of windows, creation and destruction.
#include "Window.h"

#include <algorithm>
#include <cstdio>

#include "Activation.h"
#include "Input.h"
#include "Metrics.h"
#include "Paint.h"
#include "Queue.h"
#include "Surfaces.h"
#include "Timer.h"
#include "UiClasses.h"
#include "WindowPos.h"
#include "platform/common/FarPtr.h"
#include "platform/common/Handles.h"

namespace win16::wm {

namespace {

int sendDepth = 0;
std::vector<Window*> graveyard;  // destroyed windows whose memory waits for a quiet moment

struct DepthGuard {
    DepthGuard() { ++sendDepth; }
    ~DepthGuard() { --sendDepth; }
};

Window* MakeDesktop()
{
    auto* d = new Window;
    d->hwnd = AllocHandle(HandleKind::Window, d);
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    d->proc = DefWindowProc;
    int w = 640, h = 480;
    CurrentBackend().ScreenSize(&w, &h);
    d->rect = d->client = IRect{0, 0, w, h};
    return d;
}

// Windows free a window's memory only when no procedure of it can still be running.
void CollectGraveyard()
{
    if (sendDepth > 0)
        return;
    for (Window* w : graveyard)
        delete w;
    graveyard.clear();
}

void NotifyParents(Window* w, UINT event)
{
    if (IsTopLevel(w))
        return;
    HWND hwnd = w->hwnd;
    WPARAM id = WPARAM(w->id);
    Window* child = w;
    while (child && !IsTopLevel(child) && !(child->exStyle & WS_EX_NOPARENTNOTIFY)) {
        Window* parent = child->parent;
        HWND parentHandle = parent->hwnd;
        Send(parent, WM_PARENTNOTIFY, event, MAKELONG(hwnd, id));
        child = Find(parentHandle);
    }
}

void Unlink(Window* w)
{
    if (!w->parent)
        return;
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    w->parent = nullptr;
}

void MarkDestroying(Window* w)
{
    w->destroying = true;
    for (Window* c : w->children)
        MarkDestroying(c);
}

void SendDestroy(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    Send(w, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    if (!w)
        return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->hwnd);
    for (HWND c : children)
        SendDestroy(c);
}

void FreeWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->hwnd);
    for (HWND c : children)
        FreeWindow(c);
    w = Find(hwnd);
    if (!w)
        return;
    if (w->created)
        Send(w, WM_NCDESTROY, 0, 0);
    w = Find(hwnd);
    if (!w)
        return;
    for (Window* c : std::vector<Window*>(w->children))
        Unlink(c);
    for (HWND t : TopLevelWindows())
        if (Window* top = Find(t); top && top->owner == w)
            top->owner = nullptr;
    KillWindowTimers(hwnd);
    PurgeQueue(hwnd);
    ForgetInputWindow(w);
    ForgetActivationWindow(w);
    ForgetUpdate(w);
    if (w->surfaceId)
        DestroyTopSurface(w);
    Unlink(w);
    if (w->cls)
        w->cls->windows--;
    FreeHandle(hwnd);
    for (const auto& [index, token] : w->keptLongs)
        ReleaseToken(token);
    w->keptLongs.clear();
    graveyard.push_back(w);
    CollectGraveyard();
}

void InsertIntoParent(Window* w)
{
    auto& siblings = w->parent->children;
    if (!IsTopLevel(w)) {
        siblings.push_back(w);  // children are created at the bottom: GW_CHILD is the first made
        return;
    }
    size_t pos = 0;
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (pos < siblings.size() && (siblings[pos]->exStyle & WS_EX_TOPMOST))
            pos++;
    siblings.insert(siblings.begin() + long(pos), w);
}

void DefaultPlacement(Window* w, int* x, int* y, int* cx, int* cy)
{
    bool overlapped = IsTopLevel(w) && !(w->style & WS_POPUP);
    int sw = Desktop()->rect.right, sh = Desktop()->rect.bottom;
    static int cascade = 0;
    if (*x == CW_USEDEFAULT) {
        if (overlapped) {
            int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
            *x = *y = step * (cascade++ % 8);
        } else {
            *x = *y = 0;
        }
    }
    if (*cx == CW_USEDEFAULT) {
        if (overlapped) {
            *cx = sw * 3 / 4;
            *cy = sh * 3 / 4;
        } else {
            *cx = *cy = 0;
        }
    }
}

}  // namespace

Window* Desktop()
{
    static Window* desktop = MakeDesktop();
    return desktop;
}

Window* TopLevelOf(Window* w)
{
    while (w && w->parent && w->parent->parent)
        w = w->parent;
    return w;
}

bool IsDescendant(const Window* ancestor, const Window* w)
{
    for (; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

bool IsVisibleChain(const Window* w)
{
    for (; w && w->parent; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return false;
    return w != nullptr;
}

bool IsDrawable(const Window* w)
{
    // One walk up: every window below the desktop visible, the last of them (the top-level
    // window) not minimized.
    const Window* top = nullptr;
    for (; w && w->parent; w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
        top = w;
    }
    return w != nullptr && (!top || !top->iconic);
}

bool IsEnabledChain(const Window* w)
{
    for (; w && w->parent; w = w->parent)
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

POINT ParentClientOrigin(const Window* w)
{
    int x = 0, y = 0;
    for (const Window* p = w->parent; p && p->parent; p = p->parent) {
        x += p->client.left;
        y += p->client.top;
    }
    return POINT{INT16(x), INT16(y)};
}

IRect ScreenRect(const Window* w)
{
    POINT o = ParentClientOrigin(w);
    return w->rect.offset(o.x, o.y);
}

IRect ScreenClient(const Window* w)
{
    POINT o = ParentClientOrigin(w);
    return w->client.offset(o.x, o.y);
}

namespace {

// Where the client area of w's parent lies on w's surface: the client origins of the ancestors
// up to the top-level window, less the top-level window's place on the screen; one walk up.
struct Offset {
    int x, y;
};

Offset ParentSurfaceOrigin(const Window* w)
{
    const Window* p = w->parent;
    if (!p || !p->parent)
        return Offset{-w->rect.left, -w->rect.top};  // a top-level window: its own surface
    int x = 0, y = 0;
    for (;; p = p->parent) {
        x += p->client.left;
        y += p->client.top;
        if (!p->parent->parent)
            break;
    }
    // As ParentClientOrigin has it: a screen position.
    return Offset{INT16(x) - p->rect.left, INT16(y) - p->rect.top};
}

}  // namespace

IRect SurfaceRect(const Window* w)
{
    Offset o = ParentSurfaceOrigin(w);
    return w->rect.offset(o.x, o.y);
}

IRect SurfaceClient(const Window* w)
{
    Offset o = ParentSurfaceOrigin(w);
    return w->client.offset(o.x, o.y);
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> out;
    for (Window* w : Desktop()->children)
        out.push_back(w->hwnd);
    return out;
}

void CollectSubtree(Window* root, std::vector<HWND>* out)
{
    out->push_back(root->hwnd);
    for (Window* c : root->children)
        CollectSubtree(c, out);
}

LRESULT Send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!w || !w->proc)
        return 0;
    WNDPROC proc = w->proc;
    HWND hwnd = w->hwnd;
    DepthGuard guard;
    return proc(hwnd, msg, wParam, lParam);
}

void DestroyAllWindows()
{
    for (int pass = 0; pass < 4 && !Desktop()->children.empty(); pass++)
        for (HWND h : TopLevelWindows())
            DestroyWindow(h);
    CollectGraveyard();
}

void CollectGarbage()
{
    CollectGraveyard();
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT16 x,
                    INT16 y, INT16 width, INT16 height, HWND parent, HMENU menu,
                    HINSTANCE hInstance, void* param)
{
    EnsureSettings();
    WindowClass* cls = FindClass(className, hInstance);
    if (!cls) {
        // The standard controls, dialogs and menus are registered on first use.
        win16::user::RegisterUiClasses();
        cls = FindClass(className, hInstance);
    }
    if (!cls)
        return 0;
    Window* parentWnd = parent ? Find(parent) : nullptr;
    if (parent && !parentWnd)
        return 0;
    bool child = style & WS_CHILD;
    if (child && (!parentWnd || parentWnd == Desktop()))
        return 0;

    auto* w = new Window;
    w->hwnd = AllocHandle(HandleKind::Window, w);
    HWND hwnd = w->hwnd;
    w->cls = cls;
    cls->windows++;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = hInstance ? hInstance : cls->instance;
    if (child) {
        w->parent = parentWnd;
        w->id = menu;
    } else {
        w->parent = Desktop();
        w->owner = parentWnd && parentWnd != Desktop() ? TopLevelOf(parentWnd) : nullptr;
        w->menu = menu;
        // Windows gives every overlapped window a caption and sibling clipping.
        if (!(style & WS_POPUP))
            w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    w->extra.assign(size_t(cls->wndExtra), 0);
    int ix = x, iy = y, icx = width, icy = height;
    DefaultPlacement(w, &ix, &iy, &icx, &icy);
    w->rect = IRect{ix, iy, ix + icx, iy + icy};
    w->client = w->rect;
    InsertIntoParent(w);
    // The first message: a window whose size is held to its track sizes says what they are,
    // and it is made no smaller and no larger than they allow.
    if (KeepsToMinMax(w)) {
        MINMAXINFO mmi = QueryMinMaxInfo(w);
        if (!(w = Find(hwnd)))
            return 0;
        INT16 cx = INT16(icx), cy = INT16(icy);
        HoldToTrackSizes(mmi, &cx, &cy, (style & WS_MINIMIZE) != 0);
        icx = cx;
        icy = cy;
        w->rect = w->client = IRect{ix, iy, ix + icx, iy + icy};
    }
    if (!child)
        CreateTopSurface(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = hInstance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = INT16(icy);
    cs.cx = INT16(icx);
    cs.y = INT16(iy);
    cs.x = INT16(ix);
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    LPARAM lp = PtrToLParam(&cs);

    if (!Send(w, WM_NCCREATE, 0, lp)) {
        w = Find(hwnd);
        if (w) {
            w->created = true;
            MarkDestroying(w);
            FreeWindow(hwnd);
        }
        return 0;
    }
    w = Find(hwnd);
    if (!w)
        return 0;
    w->created = true;
    w->client = CalcClientRect(w, w->rect);
    if (!Find(hwnd))
        return 0;

    if (Send(w, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!(w = Find(hwnd)))
        return 0;

    UINT sizeType = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                    : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Send(w, WM_SIZE, sizeType, MAKELONG(ClientWidth(w), ClientHeight(w)));
    if (!(w = Find(hwnd)))
        return 0;
    Send(w, WM_MOVE, 0, MAKELONG(w->client.left, w->client.top));
    if (!(w = Find(hwnd)))
        return 0;
    NotifyParents(w, WM_CREATE);
    if (!(w = Find(hwnd)))
        return 0;

    if (style & WS_VISIBLE) {
        INT16 show = (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                     : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW;
        ShowWindow(hwnd, show);
    }
    return Find(hwnd) ? hwnd : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, INT16 x, INT16 y, INT16 width,
                  INT16 height, HWND parent, HMENU menu, HINSTANCE hInstance, void* param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          hInstance, param);
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop() || w->destroying)
        return FALSE;
    MarkDestroying(w);

    // Windows it owns go first.
    for (HWND t : TopLevelWindows())
        if (Window* top = Find(t); top && top->owner == w)
            DestroyWindow(t);
    if (!(w = Find(hwnd)))
        return TRUE;

    NotifyParents(w, WM_DESTROY);
    if (!(w = Find(hwnd)))
        return TRUE;

    if (w->style & WS_VISIBLE)
        SetWindowPosition(w, 0, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = Find(hwnd)))
        return TRUE;
    PassActivationFrom(w);
    if (!(w = Find(hwnd)))
        return TRUE;
    ForgetInputWindow(w);

    SendDestroy(hwnd);
    FreeWindow(hwnd);
    return TRUE;
}
