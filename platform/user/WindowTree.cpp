// Questions about the window tree, and the few changes of it that are not creation or
// destruction (SetParent, EnableWindow).
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "Activation.h"
#include "Input.h"
#include "Paint.h"
#include "Surfaces.h"
#include "Window.h"
#include "WindowPos.h"

using namespace win16;
using namespace win16::wm;

BOOL IsWindow(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && w != Desktop();
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && IsVisibleChain(w);
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = Find(parent);
    Window* w = Find(hwnd);
    if (!p || !w || p == w)
        return FALSE;
    for (Window* a = w; a && !IsTopLevel(a); a = a->parent)
        if (a->parent == p)
            return TRUE;
    return FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && w->iconic;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && w->zoomed;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window takes no input: it loses the focus and the mouse.
        if (Window* f = Find(FocusWindow()); f && IsDescendant(w, f))
            SetFocusTo(0);
        if (Window* c = Find(CaptureWindow()); c && IsDescendant(w, c))
            ReleaseCapture();
    }
    if ((w = Find(hwnd)))
        Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

HWND GetParent(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return 0;
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->hwnd : 0;
    return w->owner ? w->owner->hwnd : 0;
}

HWND SetParent(HWND child, HWND newParent)
{
    Window* w = Find(child);
    if (!w || w == Desktop())
        return 0;
    Window* p = newParent ? Find(newParent) : Desktop();
    if (!p || IsDescendant(w, p))
        return 0;
    Window* old = w->parent;
    HWND oldHandle = old ? old->hwnd : 0;
    if (old == p)
        return oldHandle;
    bool visible = w->style & WS_VISIBLE;
    if (visible)
        SetWindowPosition(w, 0, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = Find(child)) || !(p = newParent ? Find(newParent) : Desktop()))
        return 0;
    bool wasTop = IsTopLevel(w);
    auto& siblings = w->parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), w));
    if (wasTop)
        DestroyTopSurface(w);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    if (IsTopLevel(w)) {
        w->owner = nullptr;
        CreateTopSurface(w);
    }
    if (visible)
        SetWindowPosition(w, 0, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return oldHandle == Desktop()->hwnd ? 0 : oldHandle;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (cmd == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front()->hwnd;
    if (cmd == GW_OWNER)
        return w->owner ? w->owner->hwnd : 0;
    if (!w->parent)
        return 0;
    const auto& s = w->parent->children;
    auto it = std::find(s.begin(), s.end(), w);
    switch (cmd) {
    case GW_HWNDFIRST: return s.front()->hwnd;
    case GW_HWNDLAST: return s.back()->hwnd;
    case GW_HWNDNEXT: return (it + 1) != s.end() ? (*(it + 1))->hwnd : 0;
    case GW_HWNDPREV: return it != s.begin() ? (*(it - 1))->hwnd : 0;
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w || w->children.empty())
        return 0;
    return w->children.front()->hwnd;
}

HWND GetDesktopWindow(void)
{
    return Desktop()->hwnd;
}

HWND GetDlgItem(HWND dialog, INT16 id)
{
    Window* w = Find(dialog);
    if (!w)
        return 0;
    for (Window* c : w->children)
        if (c->id == UINT(id))
            return c->hwnd;
    return 0;
}

INT16 GetDlgCtrlID(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && (w->style & WS_CHILD) ? INT16(w->id) : 0;
}

HWND WindowFromPoint(POINT pt)
{
    Window* w = WindowAtPoint(pt, nullptr);
    return w ? w->hwnd : 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    Window* p = Find(parent);
    if (!p)
        return 0;
    IRect whole = p->rect.offset(-p->client.left, -p->client.top);
    if (!whole.contains(pt.x, pt.y))
        return 0;
    for (Window* c : p->children)
        if (c->rect.contains(pt.x, pt.y))
            return c->hwnd;
    return parent;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    for (Window* w : Desktop()->children) {
        if (className && !(w->cls && (IS_INTRESOURCE(className)
                                          ? w->cls->atom == ATOM(uintptr_t(className))
                                          : strcasecmp(w->cls->name.c_str(), className) == 0)))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return w->hwnd;
    }
    return 0;
}
