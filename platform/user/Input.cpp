// Host events in, input messages out: the mouse side (routing by hit test, capture, double
// clicks, mouse activation) and the events that are no input at all (activation by the host,
// moves by the host, lost pixels).
#include "Input.h"

#include <algorithm>
#include <cstdlib>

#include "Activation.h"
#include "Cursor.h"
#include "InputState.h"
#include "Metrics.h"
#include "Paint.h"
#include "Queue.h"
#include "Surfaces.h"
#include "Window.h"
#include "WindowPos.h"
#include "WmConstants.h"

namespace win16::wm {

namespace {

UINT ButtonDownMessage(int button)
{
    return button == 3 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

int ButtonKey(int button)
{
    return button == 3 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

WPARAM MouseKeyFlags(const KeyArray& k)
{
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80)
        f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        f |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        f |= MK_CONTROL;
    return f;
}

// The deepest visible window under the point, skipping disabled children and the windows that
// answered HTTRANSPARENT.
Window* Descend(POINT pt, const std::vector<Window*>& skip, Window* within)
{
    auto skipped = [&](Window* w) {
        return std::find(skip.begin(), skip.end(), w) != skip.end();
    };
    std::vector<Window*> tops = Desktop()->children;
    if (within && std::find(tops.begin(), tops.end(), within) != tops.end()) {
        tops.erase(std::find(tops.begin(), tops.end(), within));
        tops.insert(tops.begin(), within);
    }
    for (Window* top : tops) {
        if (!(top->style & WS_VISIBLE) || top->iconic || skipped(top) ||
            !ScreenRect(top).contains(pt.x, pt.y))
            continue;
        Window* w = top;
        for (bool deeper = true; deeper;) {
            deeper = false;
            if (!ScreenClient(w).contains(pt.x, pt.y))
                break;
            for (Window* c : w->children)
                if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !skipped(c) &&
                    ScreenRect(c).contains(pt.x, pt.y)) {
                    w = c;
                    deeper = true;
                    break;
                }
        }
        return w;
    }
    return nullptr;
}

// A disabled window waits for the window it is disabled for: a click brings that one forward.
void ActivatePopupOf(Window* top)
{
    for (Window* w : Desktop()->children)
        if (w->owner == top && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
            ActivateWindow(w, WA_ACTIVE);
            return;
        }
}

bool IsDoubleClick(const HostEvent& ev, HWND hwnd, bool client)
{
    LastClick& last = Input().lastClick;
    bool dbl = last.valid && last.button == ev.button && last.hwnd == hwnd &&
               last.client == client && ev.time - last.time <= GetDoubleClickTime() &&
               std::abs(ev.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(ev.y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
        last.valid = false;
    } else {
        last = LastClick{true, ev.time, ev.x, ev.y, ev.button, hwnd, client};
    }
    return dbl;
}

void RouteMouse(const HostEvent& ev)
{
    InputState& s = Input();
    s.cursor = POINT{INT16(ev.x), INT16(ev.y)};
    ApplyModifiers(s.async, ev);
    bool down = ev.kind == HostEventKind::ButtonDown, up = ev.kind == HostEventKind::ButtonUp;
    if ((down || up) && (ev.button < 1 || ev.button > 3))
        return;
    if (down)
        s.async[ButtonKey(ev.button)] = uint8_t((s.async[ButtonKey(ev.button)] ^ 1) | 0x80);
    if (up)
        s.async[ButtonKey(ev.button)] &= uint8_t(~0x80);
    BeginRouting(ev);
    KeyArray keys = s.async;
    UINT base = down ? ButtonDownMessage(ev.button)
                : up ? ButtonDownMessage(ev.button) + 1 : WM_MOUSEMOVE;

    Window* target = Find(s.capture);
    INT16 hit = HTCLIENT;
    bool captured = target != nullptr;
    if (!captured) {
        target = WindowAtPoint(s.cursor, &hit, WindowOfSurface(ev.surface));
        if (!target) {
            CursorEntersSurface(0);
            return;
        }
        Window* top = TopLevelOf(target);
        CursorEntersSurface(top->surfaceId);
        if (!IsEnabledChain(target)) {
            if (down)
                ActivatePopupOf(top);
            return;
        }
    }
    HWND hwnd = target->hwnd;

    bool eat = false;
    if (down && !captured) {
        Window* top = TopLevelOf(target);
        if (!ProgramActive() || ActiveWindowObject() != top) {
            HWND topHandle = top->hwnd;
            LRESULT ma = Send(target, WM_MOUSEACTIVATE, topHandle, MAKELONG(hit, base));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0)
                if (Window* t = Find(topHandle))
                    ActivateWindow(t, WA_CLICKACTIVE);
            eat = ma == MA_ACTIVATEANDEAT || ma == 4;
        }
        if (!(target = Find(hwnd)))
            return;
    }
    if (!captured) {
        Send(target, WM_SETCURSOR, hwnd, MAKELONG(hit, base));
        if (!(target = Find(hwnd)))
            return;
    }
    if (eat)
        return;

    InputMessage im;
    im.keys = keys;
    MSG& m = im.msg;
    m.hwnd = hwnd;
    m.time = ev.time;
    m.pt = s.cursor;
    if (hit == HTCLIENT) {
        m.message = base;
        if (down && IsDoubleClick(ev, hwnd, true) && target->cls && (target->cls->style & CS_DBLCLKS))
            m.message = base + 2;
        IRect c = ScreenClient(target);
        m.wParam = MouseKeyFlags(keys);
        m.lParam = MAKELONG(INT16(ev.x - c.left), INT16(ev.y - c.top));
    } else {
        m.message = base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        if (down && IsDoubleClick(ev, hwnd, false))
            m.message += 2;
        m.wParam = WPARAM(hit);
        m.lParam = MAKELONG(INT16(ev.x), INT16(ev.y));
    }
    s.messages.push_back(im);
}

void RouteOther(const HostEvent& ev)
{
    switch (ev.kind) {
    case HostEventKind::PointerLeave:
        CursorEntersSurface(0);
        break;
    case HostEventKind::Activated:
        BeginRouting(ev);
        HostActivated(ev.surface);
        break;
    case HostEventKind::Deactivated:
        BeginRouting(ev);
        HostDeactivated();
        break;
    case HostEventKind::CloseRequest:
        if (Window* w = WindowOfSurface(ev.surface))
            PostToQueue(w->hwnd, WM_CLOSE, 0, 0);
        break;
    case HostEventKind::Moved:
        if (Window* w = WindowOfSurface(ev.surface))
            SetWindowPosition(w, 0, ev.x, ev.y, ev.width, ev.height,
                              SWP_NOZORDER | SWP_NOACTIVATE, true);
        break;
    case HostEventKind::Exposed:
        PresentWhole(ev.surface);
        break;
    case HostEventKind::Drop:
        RouteDrop(ev);
        break;
    default:
        break;
    }
}

void RouteEvent(HostEvent ev)
{
    InputState& s = Input();
    switch (ev.kind) {
    case HostEventKind::PointerMove:
        // Only the latest of several moves in a row matters.
        while (!s.events.empty() && s.events.front().kind == HostEventKind::PointerMove) {
            ev = std::move(s.events.front());
            s.events.pop_front();
        }
        RouteMouse(ev);
        break;
    case HostEventKind::ButtonDown:
    case HostEventKind::ButtonUp:
        RouteMouse(ev);
        break;
    case HostEventKind::KeyDown:
    case HostEventKind::KeyUp:
        RouteKey(ev);
        break;
    default:
        RouteOther(ev);
        break;
    }
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

}  // namespace

InputState& Input()
{
    static auto* state = new InputState;
    return *state;
}

void ApplyModifiers(KeyArray& keys, const HostEvent& ev)
{
    auto set = [&](int vk, bool down) {
        keys[vk] = down ? uint8_t(keys[vk] | 0x80) : uint8_t(keys[vk] & ~0x80);
    };
    set(VK_SHIFT, ev.shift);
    set(VK_CONTROL, ev.control);
    set(VK_MENU, ev.alt);
}

void BeginRouting(const HostEvent& ev)
{
    InputState& s = Input();
    MSG m{};
    m.time = ev.time;
    m.pt = s.cursor;
    SetMessageState(m);
    s.current = s.async;
}

void QueueHostEvent(HostEvent ev)
{
    Input().events.push_back(std::move(ev));
}

bool HasHostEvents()
{
    return !Input().events.empty() || !Input().messages.empty();
}

bool TakeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    InputState& s = Input();
    for (;;) {
        for (auto it = s.messages.begin(); it != s.messages.end();) {
            if (!Find(it->msg.hwnd)) {
                it = s.messages.erase(it);
                continue;
            }
            if (MatchesFilter(it->msg, filter, first, last)) {
                *msg = it->msg;
                s.current = it->keys;
                if (IsKeyMessage(it->msg.message))
                    s.lastKey = *it;
                if (remove)
                    s.messages.erase(it);
                return true;
            }
            ++it;
        }
        if (s.events.empty())
            return false;
        HostEvent ev = std::move(s.events.front());
        s.events.pop_front();
        RouteEvent(std::move(ev));
    }
}

POINT CursorPosition()
{
    return Input().cursor;
}

void ForgetInputWindow(Window* w)
{
    InputState& s = Input();
    if (Window* c = Find(s.capture); c && IsDescendant(w, c)) {
        s.capture = 0;
        CurrentBackend().UngrabPointer();
    }
    if (Window* c = Find(s.lastClick.hwnd); c && IsDescendant(w, c))
        s.lastClick.valid = false;
    for (auto it = s.messages.begin(); it != s.messages.end();) {
        Window* t = Find(it->msg.hwnd);
        it = (!t || IsDescendant(w, t)) ? s.messages.erase(it) : it + 1;
    }
}

void ForgetLastClick()
{
    Input().lastClick.valid = false;
}

HWND CaptureWindow()
{
    return Find(Input().capture) ? Input().capture : 0;
}

Window* WindowAtPoint(POINT screen, INT16* hit, Window* within)
{
    std::vector<Window*> skip;
    for (int tries = 0; tries < 64; tries++) {
        Window* w = Descend(screen, skip, within);
        if (!w)
            return nullptr;
        HWND hwnd = w->hwnd;
        LRESULT h = Send(w, WM_NCHITTEST, 0, MAKELONG(screen.x, screen.y));
        if (!(w = Find(hwnd)))
            return nullptr;
        if (INT16(h) == HTTRANSPARENT) {
            skip.push_back(w);
            continue;
        }
        if (hit)
            *hit = INT16(h);
        return w;
    }
    return nullptr;
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

HWND SetCapture(HWND hwnd)
{
    InputState& s = Input();
    HWND old = CaptureWindow();
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return old;
    s.capture = hwnd;
    // The host grabs the pointer only for a window on the screen.
    ShowSurfaceNow(TopLevelOf(w));
    CurrentBackend().GrabPointer(TopLevelOf(w)->surfaceId);
    return old;
}

void ReleaseCapture(void)
{
    InputState& s = Input();
    if (!s.capture)
        return;
    s.capture = 0;
    CurrentBackend().UngrabPointer();
}

HWND GetCapture(void)
{
    return CaptureWindow();
}

void GetCursorPos(LPPOINT pt)
{
    if (pt)
        *pt = Input().cursor;
}

void SetCursorPos(INT16 x, INT16 y)
{
    Input().cursor = POINT{x, y};
    CurrentBackend().WarpPointer(x, y);
}
