// X events in, host events out: one host event for an X event at most, the rest handled here
// (exposures from the kept pixels, focus hand-over, placement after a map, drop transfers).
#include "X11Backend.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "X11Keys.h"

namespace win16::x11 {

namespace {

// VK_OEM_8: a key that types a character but has no key code of the US keyboard.
constexpr uint16_t kVkOther = 0xDF;
constexpr uint32_t kDeactivateDelayMs = 150;

struct QueuedScan {
    X11Backend* backend;
    int type;
    bool (*match)(X11Backend*, const XEvent&);
    bool found;
};

// Looks through the queue without taking anything out of it.
Bool ScanQueued(Display*, XEvent* ev, XPointer arg)
{
    auto* scan = reinterpret_cast<QueuedScan*>(arg);
    if (ev->type == scan->type && scan->match(scan->backend, *ev))
        scan->found = true;
    return False;
}

Time TimeOf(const XEvent& ev)
{
    switch (ev.type) {
    case KeyPress:
    case KeyRelease: return ev.xkey.time;
    case ButtonPress:
    case ButtonRelease: return ev.xbutton.time;
    case MotionNotify: return ev.xmotion.time;
    case EnterNotify:
    case LeaveNotify: return ev.xcrossing.time;
    case PropertyNotify: return ev.xproperty.time;
    default: return CurrentTime;
    }
}

}  // namespace

void X11Backend::Fill(HostEvent* ev, HostEventKind kind, SurfaceId surface)
{
    *ev = HostEvent{};
    ev->kind = kind;
    ev->surface = surface;
    ev->time = NowMs();
}

bool X11Backend::SetActive(SurfaceId id, HostEvent* ev)
{
    if (id == active_)
        return false;
    SurfaceId previous = active_;
    active_ = id;
    if (id)
        Fill(ev, HostEventKind::Activated, id);
    else
        Fill(ev, HostEventKind::Deactivated, previous);
    return true;
}

bool X11Backend::PointerEntersOursNext()
{
    QueuedScan scan{this, EnterNotify,
                    [](X11Backend* self, const XEvent& e) { return self->FindWindow(e.xcrossing.window) != nullptr; },
                    false};
    XEvent dummy;
    XCheckIfEvent(ctx_.display, &dummy, ScanQueued, reinterpret_cast<XPointer>(&scan));
    if (!scan.found) {
        // The server makes the leave and the enter of one crossing together, but the enter may
        // still be on its way; after a round trip it is in the queue if there is one.
        XSync(ctx_.display, False);
        XCheckIfEvent(ctx_.display, &dummy, ScanQueued, reinterpret_cast<XPointer>(&scan));
    }
    return scan.found;
}

bool X11Backend::Translate(XEvent& xev, HostEvent* ev)
{
    // The server has read the pixels of a frame's puts: the next frame may change them.
    XID segment = 0;
    unsigned long serial = 0;
    if (ctx_.shmEventBase && ShmCompletionOf(xev, ctx_.shmEventBase, &segment, &serial)) {
        for (auto& [id, s] : surfaces_)
            if (s.image)
                s.image->PutsRead(segment, serial);
        return false;
    }
    // Held keys should repeat as presses alone, without a release between them. Asked for at
    // the first key, long before the key's first repeat (a round trip the start need not wait
    // for).
    if (!detectableRepeat_ && xev.type == KeyPress) {
        detectableRepeat_ = true;
        Bool supported = False;
        XkbSetDetectableAutoRepeat(ctx_.display, True, &supported);
    }
    if (Time t = TimeOf(xev); t != CurrentTime) {
        lastXTime_ = t;
        if (xev.type == KeyPress || xev.type == KeyRelease || xev.type == ButtonPress ||
            xev.type == ButtonRelease)
            userTime_ = t;
        if (xev.type == KeyPress || xev.type == ButtonPress) {
            inputTime_ = t;
            if (Surface* s = FindWindow(xev.xany.window))
                SetUserTimeProperty(*s);
        }
    }
    if (children_.Active())
        children_.HandleEvent(xev, NowMs());

    Surface* s = nullptr;
    switch (xev.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case EnterNotify:
    case LeaveNotify:
        return TranslatePointer(xev, ev);
    case KeyPress:
    case KeyRelease:
        return TranslateKey(xev, ev);
    case FocusIn:
    case FocusOut:
        return TranslateFocus(xev, ev);
    case ConfigureNotify:
        if (xev.xconfigure.event != xev.xconfigure.window)
            return false;
        return TranslateConfigure(xev.xconfigure, ev);
    case ReparentNotify:
        if ((s = FindWindow(xev.xreparent.window)))
            s->parent = xev.xreparent.parent;
        return false;
    case MapNotify:
        if ((s = FindWindow(xev.xmap.window))) {
            s->mapSeen = true;
            s->remapAt = 0;
            if (activateOnMap_ == s->id)
                ActivateSurface(s->id);
        }
        if (s && s->placeAfterMap) {
            // Some window managers place a new window by their own rules in spite of the hints.
            s->placeAfterMap = false;
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(ctx_.display, s->window, ctx_.root, 0, 0, &x, &y, &child);
            Geometry g = HostGeometry(*s);
            if (x != g.x || y != g.y)
                MoveResize(*s, false);
        }
        return false;
    case Expose:
        if (!(s = FindWindow(xev.xexpose.window)))
            return false;
        // A window whose background holds its picture was cleared onto when it got it, and the
        // server paints it from there since: an Expose still queued from before (the map's)
        // needs nothing, and a whole window put again would only keep the server from the next
        // frame.
        if (s->image && s->image->ServerKeepsPicture())
            return false;
        // Likewise the map's Expose of a window whose first frame was put right after the map.
        if (s->image && s->image->CoveredByHeldPut(xev.xexpose.serial))
            return false;
        if (s->image && s->image->Repaint(s->window, gc_, xev.xexpose.x, xev.xexpose.y,
                                          xev.xexpose.width, xev.xexpose.height)) {
            if (xev.xexpose.count == 0)
                XFlush(ctx_.display);
            return false;
        }
        if (xev.xexpose.count != 0)
            return false;
        Fill(ev, HostEventKind::Exposed, s->id);
        return true;
    case ClientMessage:
        return TranslateClientMessage(xev.xclient, ev);
    case SelectionNotify: {
        SettleLateAtoms();
        XdndTarget::Dropped dropped;
        return dnd_.HandleSelectionNotify(xev.xselection, &dropped) && TranslateDrop(dropped, ev);
    }
    case PropertyNotify:
        if (xev.xproperty.window == timeWindow_) {
            if (startTimeAsked_)
                TakeStartTime(xev.xproperty.time);
            return false;
        }
        if (xev.xproperty.window == ctx_.root) {
            Atom atom = xev.xproperty.atom;
            if (atom == ctx_.atoms._NET_SUPPORTED || atom == ctx_.atoms._NET_SUPPORTING_WM_CHECK)
                AskWindowManager();
            if (atom == ctx_.atoms._NET_ACTIVE_WINDOW && NetActiveWindow())
                return TranslateActiveWindow(ev);
            return false;
        }
        if (FindWindow(xev.xproperty.window)) {
            XdndTarget::Dropped dropped;
            return dnd_.HandlePropertyNotify(xev.xproperty, &dropped) && TranslateDrop(dropped, ev);
        }
        return false;
    case MappingNotify:
        XRefreshKeyboardMapping(&xev.xmapping);
        return false;
    default:
        return false;
    }
}

bool X11Backend::TranslatePointer(XEvent& xev, HostEvent* ev)
{
    if (xev.type == MotionNotify) {
        // Only the latest of a run of moves matters; a move that follows a press or a release
        // belongs after it, so the run ends at the first event that is not one of these moves.
        XEvent next;
        while (XEventsQueued(ctx_.display, QueuedAlready) > 0) {
            XPeekEvent(ctx_.display, &next);
            if (next.type != MotionNotify || next.xmotion.window != xev.xmotion.window)
                break;
            XNextEvent(ctx_.display, &xev);
        }
    }
    Window window = xev.type == MotionNotify                                 ? xev.xmotion.window
                    : (xev.type == ButtonPress || xev.type == ButtonRelease) ? xev.xbutton.window
                                                                             : xev.xcrossing.window;
    Surface* s = FindWindow(window);
    if (!s)
        return false;
    unsigned state = 0;
    int rootX = 0, rootY = 0;
    switch (xev.type) {
    case MotionNotify:
        Fill(ev, HostEventKind::PointerMove, s->id);
        state = xev.xmotion.state;
        rootX = xev.xmotion.x_root;
        rootY = xev.xmotion.y_root;
        pointerInside_ = true;
        break;
    case ButtonPress:
    case ButtonRelease: {
        unsigned button = xev.xbutton.button;
        if (button < Button1 || button > Button3)
            return false;  // the wheel: no Windows 3.1 program knows of it
        if (xev.type == ButtonPress && !Managed() && !s->overrideRedirect)
            XSetInputFocus(ctx_.display, s->window, RevertToParent, xev.xbutton.time);
        Fill(ev, xev.type == ButtonPress ? HostEventKind::ButtonDown : HostEventKind::ButtonUp, s->id);
        ev->button = static_cast<int>(button);  // 1 left, 2 middle, 3 right, as X numbers them
        state = xev.xbutton.state;
        rootX = xev.xbutton.x_root;
        rootY = xev.xbutton.y_root;
        break;
    }
    case EnterNotify:
        if (xev.xcrossing.mode == NotifyGrab)
            return false;
        Fill(ev, HostEventKind::PointerMove, s->id);
        state = xev.xcrossing.state;
        rootX = xev.xcrossing.x_root;
        rootY = xev.xcrossing.y_root;
        pointerInside_ = true;
        break;
    case LeaveNotify:
        // The end of a grab moves the pointer out of the grab window as a plain move would.
        if (xev.xcrossing.mode == NotifyGrab || xev.xcrossing.detail == NotifyInferior ||
            grabbed_ || !pointerInside_ || PointerEntersOursNext())
            return false;
        pointerInside_ = false;
        Fill(ev, HostEventKind::PointerLeave, s->id);
        state = xev.xcrossing.state;
        rootX = xev.xcrossing.x_root;
        rootY = xev.xcrossing.y_root;
        break;
    }
    ev->x = Unscale(rootX);
    ev->y = Unscale(rootY);
    ev->shift = state & ShiftMask;
    ev->control = state & ControlMask;
    ev->alt = state & Mod1Mask;
    return true;
}

bool X11Backend::TranslateKey(XEvent& xev, HostEvent* ev)
{
    Surface* s = FindWindow(xev.xkey.window);
    if (!s)
        return false;
    char text[16];
    KeySym keysym = NoSymbol;
    int count = XLookupString(&xev.xkey, text, sizeof text, &keysym, nullptr);
    // For keys that type a character, the key code follows the key, not the character that
    // Shift makes of it: Shift+1 is still '1'.
    KeySym base = XLookupKeysym(&xev.xkey, 0);
    bool typing = keysym == NoSymbol || (keysym >= 0x20 && keysym <= 0xFF);
    uint16_t vkey = VirtualKeyOfKeysym(typing ? base : keysym);
    if (!vkey)
        vkey = VirtualKeyOfKeysym(typing ? keysym : base);
    bool down = xev.type == KeyPress;
    uint16_t ch = down ? CharOfKey(keysym, text, count) : 0;
    if (!vkey && !ch)
        return false;
    if (!vkey)
        vkey = kVkOther;
    Fill(ev, down ? HostEventKind::KeyDown : HostEventKind::KeyUp, s->id);
    ev->vkey = vkey;
    ev->ch = ch;
    unsigned state = xev.xkey.state;
    ev->shift = state & ShiftMask;
    ev->control = state & ControlMask;
    ev->alt = state & Mod1Mask;
    // X reports the state before the event: a modifier key is not yet down in its own press.
    if (base == XK_Shift_L || base == XK_Shift_R)
        ev->shift = down;
    else if (base == XK_Control_L || base == XK_Control_R)
        ev->control = down;
    else if (base == XK_Alt_L || base == XK_Alt_R || base == XK_Meta_L || base == XK_Meta_R)
        ev->alt = down;
    ev->x = Unscale(xev.xkey.x_root);
    ev->y = Unscale(xev.xkey.y_root);
    return true;
}

bool X11Backend::TranslateFocus(XEvent& xev, HostEvent* ev)
{
    // Where the window manager keeps _NET_ACTIVE_WINDOW, that is the truth; focus moves
    // inside a program (menus, grabs) would only blur it.
    if (NetActiveWindow())
        return false;
    const XFocusChangeEvent& f = xev.xfocus;
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyInferior ||
        f.detail == NotifyPointer || f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone)
        return false;
    Surface* s = FindWindow(f.window);
    if (!s)
        return false;
    if (xev.type == FocusIn)
        return SetActive(s->id, ev);
    QueuedScan scan{this, FocusIn,
                    [](X11Backend* self, const XEvent& e) { return self->FindWindow(e.xfocus.window) != nullptr; },
                    false};
    XEvent dummy;
    XCheckIfEvent(ctx_.display, &dummy, ScanQueued, reinterpret_cast<XPointer>(&scan));
    if (scan.found || active_ != s->id)
        return false;
    return SetActive(0, ev);
}

bool X11Backend::TranslateActiveWindow(HostEvent* ev)
{
    std::vector<long> value;
    Window active = 0;
    if (GetLongProperty(ctx_.display, ctx_.root, ctx_.atoms._NET_ACTIVE_WINDOW, XA_WINDOW, &value) && !value.empty())
        active = static_cast<Window>(value[0]);
    Surface* s = FindWindow(active);
    if (s && s->overrideRedirect)
        return false;
    if (!active && active_) {
        deactivatePending_ = true;
        deactivateAt_ = NowMs() + kDeactivateDelayMs;
        ArmTimer();
        return false;
    }
    deactivatePending_ = false;
    return SetActive(s ? s->id : 0, ev);
}

bool X11Backend::TranslateConfigure(const XConfigureEvent& xev, HostEvent* ev)
{
    Surface* s = FindWindow(xev.window);
    if (!s)
        return false;
    Geometry g{xev.x, xev.y, xev.width, xev.height};
    // A real event inside a window manager's frame is relative to the frame; the manager's
    // synthetic ones are in root coordinates.
    if (!xev.send_event && s->parent != ctx_.root) {
        Window child;
        XTranslateCoordinates(ctx_.display, s->window, ctx_.root, 0, 0, &g.x, &g.y, &child);
    }
    // Our own requests coming back are no news; nor are those still overtaken by later ones.
    for (auto it = s->requested.begin(); it != s->requested.end(); ++it) {
        if (it->geometry == g) {
            s->requested.erase(s->requested.begin(), it + 1);
            return false;
        }
    }
    if (g == HostGeometry(*s)) {
        s->requested.clear();
        return false;
    }
    // While a request of ours is on its way, a window manager's notice (synthetic) may still
    // tell of a geometry from before it (openbox answers an activation with the size the
    // window had), and so may a server event made before the server took the request: neither
    // is the user's change, and the answer to the request follows. A request that gets no
    // answer is checked with the server later (CheckUnansweredRequests).
    if (!s->requested.empty() && (xev.send_event || xev.serial < s->requested.back().serial))
        return false;
    return ReportGeometry(*s, g, ev);
}

bool X11Backend::TranslateDrop(XdndTarget::Dropped& dropped, HostEvent* ev)
{
    Surface* s = FindWindow(dropped.window);
    if (!s)
        return false;
    // The drop is the user's release of the button over our window, although the press and the
    // release went to the program the files came from: what the program shows in answer (a
    // message) takes the focus from that program.
    NoteUserTime(*s, dropped.time);
    Fill(ev, HostEventKind::Drop, s->id);
    ev->x = Unscale(dropped.rootX);
    ev->y = Unscale(dropped.rootY);
    ev->files = std::move(dropped.files);
    return true;
}

// The time of a user's act in window s that reached us in a message of another client rather
// than as an input event of our own. It only moves the times on (they wrap at 32 bits): an older
// one would give our next focus request a time from before the user's latest act here.
void X11Backend::NoteUserTime(Surface& s, Time t)
{
    if (t == CurrentTime)
        return;
    auto later = [t](Time then) {
        return then == CurrentTime || static_cast<int32_t>(static_cast<uint32_t>(t - then)) > 0;
    };
    if (later(userTime_))
        userTime_ = t;
    if (later(lastXTime_))
        lastXTime_ = t;
    if (later(inputTime_)) {
        inputTime_ = t;
        SetUserTimeProperty(s);
    }
}

// Tells the window manager when the user last acted in this program, for the window that was
// acted in or is being mapped; the manager compares it with the user's latest act elsewhere
// before it gives a new window the focus. Menus and other windows it does not manage go without.
void X11Backend::SetUserTimeProperty(const Surface& s)
{
    if (inputTime_ == CurrentTime || s.overrideRedirect)
        return;
    SetLongProperty(ctx_.display, s.window, ctx_.atoms._NET_WM_USER_TIME, XA_CARDINAL,
                    {static_cast<long>(inputTime_)});
}

bool X11Backend::TranslateClientMessage(const XClientMessageEvent& xev, HostEvent* ev)
{
    Surface* s = FindWindow(xev.window);
    if (!s)
        return false;
    if (xev.message_type == ctx_.atoms.WM_PROTOCOLS && xev.format == 32) {
        Atom protocol = static_cast<Atom>(xev.data.l[0]);
        if (protocol == ctx_.atoms.WM_DELETE_WINDOW) {
            // The window manager's close action is the user's: what the program shows in answer
            // (its question) may take the focus from the window the user was in.
            NoteUserTime(*s, static_cast<Time>(static_cast<uint32_t>(xev.data.l[1])));
            Fill(ev, HostEventKind::CloseRequest, s->id);
            return true;
        }
        if (protocol == ctx_.atoms.WM_TAKE_FOCUS && s->visible) {
            XSetInputFocus(ctx_.display, s->window, RevertToParent, static_cast<Time>(xev.data.l[1]));
            XFlush(ctx_.display);
        }
        return false;
    }
    SettleLateAtoms();
    dnd_.HandleClientMessage(xev, s->acceptDrops);
    return false;
}

}  // namespace win16::x11
