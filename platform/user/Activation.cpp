// Activation and focus. One top-level window of the program is the active one; while the host
// has made a window of another program active, the program is inactive as a whole and
// GetActiveWindow answers none. The focus window lies inside the active window.
#include "Activation.h"

#include "Input.h"
#include "Surfaces.h"
#include "Window.h"
#include "WindowPos.h"

namespace win16::wm {

namespace {

struct ActivationState {
    HWND active = 0;  // remembered while the program is inactive
    bool programActive = false;
    HWND focus = 0;
};

ActivationState& A()
{
    static auto* a = new ActivationState;
    return *a;
}

void SendActivateApp(BOOL active)
{
    for (HWND t : TopLevelWindows())
        if (Window* w = Find(t))
            Send(w, WM_ACTIVATEAPP, active, 0);
}

bool CanTakeActivation(const Window* w, const Window* leaving)
{
    return w && w != leaving && !w->destroying && (w->style & WS_VISIBLE) && !w->iconic &&
           !(w->style & WS_DISABLED) && !IsDescendant(leaving, w->owner);
}

Window* SuccessorOf(Window* w)
{
    if (CanTakeActivation(w->owner, w))
        return w->owner;
    for (Window* t : Desktop()->children)
        if (CanTakeActivation(t, w))
            return t;
    return nullptr;
}

// A mode of the mouse (a button held with the capture) ends when activation moves away from
// the window that holds it: a message box opened meanwhile must get its clicks.
void CancelCaptureOutside(Window* active)
{
    Window* c = Find(CaptureWindow());
    if (!c || (active && TopLevelOf(c) == active))
        return;
    HWND hwnd = c->hwnd;
    Send(c, WM_CANCELMODE, 0, 0);
    if (CaptureWindow() == hwnd)
        ReleaseCapture();
}

// Focus leaves a window that goes away without the program losing activation.
void MoveFocusOutOf(Window* w)
{
    Window* f = Find(A().focus);
    if (!f || !IsDescendant(w, f))
        return;
    if (IsTopLevel(w))
        SetFocusTo(0);
    else
        SetFocusTo(w->parent->hwnd);
}

}  // namespace

Window* ActiveWindowObject()
{
    return Find(A().active);
}

bool ProgramActive()
{
    return A().programActive;
}

HWND FocusWindow()
{
    return Find(A().focus) ? A().focus : 0;
}

void ActivateWindow(Window* w, UINT how, bool fromHost)
{
    ActivationState& a = A();
    w = TopLevelOf(w);
    if (!w || w == Desktop())
        return;
    HWND hwnd = w->hwnd;
    if (a.programActive && a.active == hwnd)
        return;
    HWND old = a.programActive && Find(a.active) ? a.active : 0;
    Window* oldWindow = Find(old);
    if (oldWindow) {
        Send(oldWindow, WM_NCACTIVATE, FALSE, 0);
        if ((oldWindow = Find(old)))
            Send(oldWindow, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hwnd, oldWindow->iconic));
    }
    if (!a.programActive) {
        a.programActive = true;
        a.active = hwnd;
        SendActivateApp(TRUE);
    }
    if (!(w = Find(hwnd)))
        return;
    a.active = hwnd;
    CancelCaptureOutside(w);
    if (!(w = Find(hwnd)))
        return;
    BringToTop(w);
    if (!fromHost)
        CurrentBackend().ActivateSurface(w->surfaceId);
    Send(w, WM_NCACTIVATE, TRUE, 0);
    if (!(w = Find(hwnd)) || a.active != hwnd)
        return;
    Send(w, WM_ACTIVATE, how, MAKELONG(old, w->iconic));
    // A focus left behind in the window that lost activation is no focus.
    if (Window* f = Find(a.focus); f && a.active == hwnd && TopLevelOf(f)->hwnd != hwnd)
        SetFocusTo(0);
}

void HostActivated(SurfaceId surface)
{
    Window* w = WindowOfSurface(surface);
    if (!w)
        return;
    if (w->style & WS_DISABLED) {
        for (Window* t : Desktop()->children)
            if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                ActivateWindow(t, WA_ACTIVE);
                return;
            }
    }
    ActivateWindow(w, WA_ACTIVE, true);
}

void HostDeactivated()
{
    ActivationState& a = A();
    if (!a.programActive)
        return;
    HWND old = a.active;
    a.programActive = false;
    CancelCaptureOutside(nullptr);
    if (Window* w = Find(old)) {
        Send(w, WM_NCACTIVATE, FALSE, 0);
        if ((w = Find(old)))
            Send(w, WM_ACTIVATE, WA_INACTIVE, MAKELONG(0, w->iconic));
    }
    SendActivateApp(FALSE);
    if (a.programActive)
        return;  // a handler took activation back
    if (HWND f = FocusWindow()) {
        a.focus = 0;
        if (Window* fw = Find(f))
            Send(fw, WM_KILLFOCUS, 0, 0);
    }
}

void PassActivationFrom(Window* w)
{
    ActivationState& a = A();
    HWND hwnd = w->hwnd;
    if (IsTopLevel(w) && a.active == hwnd) {
        Window* next = SuccessorOf(w);
        if (!a.programActive) {
            a.active = next ? next->hwnd : 0;
        } else if (next) {
            ActivateWindow(next, WA_ACTIVE);
        } else {
            // No other window of the program can be active: the program loses activation.
            a.programActive = false;
            Send(w, WM_NCACTIVATE, FALSE, 0);
            if ((w = Find(hwnd)))
                Send(w, WM_ACTIVATE, WA_INACTIVE, MAKELONG(0, w->iconic));
            SendActivateApp(FALSE);
            if (!a.programActive)
                a.active = 0;
        }
    }
    if ((w = Find(hwnd)))
        MoveFocusOutOf(w);
}

void ForgetActivationWindow(Window* w)
{
    ActivationState& a = A();
    if (a.active == w->hwnd)
        a.active = 0;
    if (Window* f = Find(a.focus); f && IsDescendant(w, f))
        a.focus = 0;
}

HWND SetFocusTo(HWND hwnd)
{
    ActivationState& a = A();
    HWND before = FocusWindow();
    Window* w = hwnd ? Find(hwnd) : nullptr;
    if (hwnd && (!w || w == Desktop()))
        return 0;
    if (w) {
        Window* top = TopLevelOf(w);
        if (!a.programActive || a.active != top->hwnd) {
            ActivateWindow(top, WA_ACTIVE);
            if (!Find(hwnd))
                return before;
        }
    }
    HWND old = FocusWindow();
    if (old == hwnd)
        return before;
    a.focus = hwnd;
    if (Window* o = Find(old))
        Send(o, WM_KILLFOCUS, hwnd, 0);
    if (a.focus != hwnd)
        return before;
    if ((w = Find(hwnd)))
        Send(w, WM_SETFOCUS, old, 0);
    return before;
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

HWND SetFocus(HWND hwnd)
{
    return SetFocusTo(hwnd);
}

HWND GetFocus(void)
{
    return FocusWindow();
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    Window* w = Find(hwnd);
    if (!w || w == Desktop())
        return old;
    w = TopLevelOf(w);
    if ((w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
        ActivateWindow(w, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow(void)
{
    ActivationState& a = A();
    return a.programActive && Find(a.active) ? a.active : 0;
}
