#include "X11Backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>


#include <algorithm>
#include <cstring>

#include "ScaleFactor.h"

namespace win16 {

Backend* CreateX11Backend()
{
    return new x11::X11Backend();
}

}  // namespace win16

namespace win16::x11 {

namespace {

constexpr long kSurfaceEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                KeyPressMask | KeyReleaseMask | FocusChangeMask |
                                StructureNotifyMask | PropertyChangeMask;
constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                 EnterWindowMask | LeaveWindowMask;
constexpr size_t kMaxRequested = 16;
// How long a configure request may go without an answer before the server is asked; window
// managers answer within milliseconds.
constexpr int32_t kAnswerWaitMs = 1000;
constexpr uint32_t kRemapAfterMs = 1000;
constexpr int kMaxRemaps = 5;
constexpr uint32_t kMaxSupported = 4096;  // atoms of _NET_SUPPORTED read

// The Motif hints that window managers read for decorations: flags, functions, decorations,
// input mode, status.
constexpr long kMwmHintsDecorations = 1L << 1;

// WM_NAME is Latin-1; characters beyond it become '?'.
std::string Latin1OfUtf8(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            out += cp < 0x100 ? static_cast<char>(cp) : '?';
            i += 2;
        } else {
            out += '?';
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

// The module name, as the class of our windows: the executable's name without its extension,
// upper case (SKIMBELL for /home/ana/bin/SKIMBELL.EXE).
std::string ModuleNameOfProcess()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "WIN16";
    std::string name(path, static_cast<size_t>(n));
    name = name.substr(name.rfind('/') + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

}  // namespace

X11Backend::X11Backend()
    : cursors_(ctx_),
      dnd_(ctx_),
      children_(ctx_, [this](Window w) { return w == timeWindow_ || FindWindow(w) != nullptr; })
{
}

X11Backend::~X11Backend()
{
    if (ctx_.display) {
        for (AsyncReply* r : {&focusCheck_, &wmAttributes_, &wmSupported_, &shmQuery_})
            r->Cancel();
        atomQuestions_.Cancel();
        lateAtomQuestions_.Cancel();
        for (auto& [id, s] : surfaces_) {
            s.image.reset();
            XDestroyWindow(ctx_.display, s.window);
        }
        surfaces_.clear();
        if (timeWindow_)
            XDestroyWindow(ctx_.display, timeWindow_);
        if (gc_)
            XFreeGC(ctx_.display, gc_);
        XCloseDisplay(ctx_.display);
        ctx_.display = nullptr;
    }
    for (int fd : {wakeRead_, wakeWrite_, epollFd_, timerFd_})
        if (fd >= 0)
            close(fd);
}

bool X11Backend::Open()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    InstallErrorHandlers();
    ctx_.display = d;
    ctx_.screen = DefaultScreen(d);
    ctx_.root = RootWindow(d, ctx_.screen);

    XVisualInfo info{};
    if (XMatchVisualInfo(d, ctx_.screen, 24, TrueColor, &info)) {
        ctx_.visual = info.visual;
        ctx_.depth = 24;
    } else if (DefaultVisual(d, ctx_.screen)->c_class == TrueColor) {
        ctx_.visual = DefaultVisual(d, ctx_.screen);
        ctx_.depth = DefaultDepth(d, ctx_.screen);
    } else {
        XCloseDisplay(d);
        ctx_.display = nullptr;
        return false;
    }
    ctx_.colormap = ctx_.visual == DefaultVisual(d, ctx_.screen)
                        ? DefaultColormap(d, ctx_.screen)
                        : XCreateColormap(d, ctx_.root, ctx_.visual, AllocNone);
    // Selected before the window manager is asked about, so that a manager starting in between
    // is heard of.
    XSelectInput(d, ctx_.root, PropertyChangeMask);
    // Asked now and taken at the first need (SettleStart): their round trip is made while the
    // program starts, reads its files and makes its windows.
    shmQuery_.QueryExtension(d, "MIT-SHM");
    wmAttributes_.GetWindowAttributes(d, ctx_.root);
    atomQuestions_.Ask(d, &ctx_.atoms);
    ctx_.scale = ReadScaleFactor();
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        ctx_.hostName = host;

    Pixmap pixmap = XCreatePixmap(d, ctx_.root, 1, 1, static_cast<unsigned>(ctx_.depth));
    gc_ = XCreateGC(d, pixmap, 0, nullptr);
    XFreePixmap(d, pixmap);

    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
    fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
    // A window's frame is a quarter of a megabyte and more: with the connection's usual buffer
    // the program would stop in the middle of it until the server had read the first part,
    // and write the rest (and the map behind it) only once woken again. The kernel holds it to
    // its own limit (net.core.wmem_max).
    int sendBuffer = 1 << 20;
    setsockopt(ConnectionNumber(d), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    // One descriptor for the platform to wait on that wakes for X events and for Wake().
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    for (int fd : {ConnectionNumber(d), wakeRead_, timerFd_}) {
        if (fd < 0 || epollFd_ < 0)
            continue;
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &e);
    }
    AskStartTime();
    displayName_ = DisplayString(d);
    moduleName_ = ModuleNameOfProcess();
    XFlush(d);
    return true;
}

// What needs the atoms and the extension's answer: the first window, the first event read, the
// first child watched.
void X11Backend::SettleStart()
{
    if (!atomQuestions_.Asked())
        return;
    Display* d = ctx_.display;
    atomQuestions_.Settle();
    ctx_.shm = shmQuery_.Wait() && shmQuery_.ExtensionPresent(&ctx_.shmOpcode, &ctx_.shmEventBase);
    shmQuery_.Cancel();
    if (ctx_.shm) {
        WatchShmAttach(ctx_.shmOpcode);
        WatchShmCompletions(d, ctx_.shmEventBase);
    }
    wmSupported_.GetProperty(d, ctx_.root, ctx_.atoms._NET_SUPPORTED, XA_ATOM, kMaxSupported);
    wmAsked_ = true;
    XFlush(d);
}

void X11Backend::AskLateAtoms()
{
    if (lateAtoms_ != LateAtoms::NotAsked || !ctx_.display)
        return;
    SettleStart();
    lateAtomQuestions_.Ask(ctx_.display, &ctx_.atoms, true);
    lateAtoms_ = LateAtoms::Asked;
    XFlush(ctx_.display);
}

// Before a drop's messages and a started child's windows are looked at.
void X11Backend::SettleLateAtoms()
{
    if (lateAtoms_ == LateAtoms::Taken || !ctx_.display)
        return;
    AskLateAtoms();
    lateAtomQuestions_.Settle();
    lateAtoms_ = LateAtoms::Taken;
}

// The server's clock, read from the time stamp of a property change on a window of our own
// that is never shown. The window stays for the connection's life: clients that walk the
// window tree (xdotool search) fail on a window that goes away under them.
void X11Backend::AskStartTime()
{
    Display* d = ctx_.display;
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    timeWindow_ = XCreateWindow(d, ctx_.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                CWEventMask, &attrs);
    // Any property does on a window of our own that nobody looks at; a predefined atom lets the
    // question go with the first requests, before the replies of our own atoms have come.
    unsigned char nothing = 0;
    XChangeProperty(d, timeWindow_, XA_INTEGER, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    startTimeAsked_ = true;
}

void X11Backend::TakeStartTime(Time t)
{
    startTimeAsked_ = false;
    if (userTime_ == CurrentTime)
        userTime_ = t;
}

Time X11Backend::UserTime()
{
    SettleStart();
    if (startTimeAsked_) {
        XEvent ev;
        XIfEvent(ctx_.display, &ev,
                 [](Display*, XEvent* e, XPointer self) -> Bool {
                     return e->type == PropertyNotify &&
                            e->xproperty.window == reinterpret_cast<X11Backend*>(self)->timeWindow_;
                 },
                 reinterpret_cast<XPointer>(this));
        TakeStartTime(ev.xproperty.time);
    }
    return userTime_;
}

int X11Backend::MsToNextDue()
{
    const uint32_t now = NowMs();
    int next = -1;
    auto consider = [&](uint32_t at) {
        int left = std::max(0, static_cast<int>(static_cast<int32_t>(at - now)));
        next = next < 0 ? left : std::min(next, left);
    };
    if (deactivatePending_)
        consider(deactivateAt_);
    if (focusRefused_)
        consider(now);
    for (const auto& [id, surface] : surfaces_) {
        if (surface.remapAt)
            consider(surface.remapAt);
        if (!surface.requested.empty())
            consider(surface.requested.back().at + kAnswerWaitMs);
    }
    if (children_.Active())
        consider(children_.NextDeadline());
    if (segmentsDue_ || picturesDue_)
        consider(now);
    return next;
}

bool X11Backend::RunDue(HostEvent* ev)
{
    const uint32_t now = NowMs();
    auto due = [now](uint32_t at) { return static_cast<int32_t>(now - at) >= 0; };
    const bool frameOut = segmentsDue_ || picturesDue_;
    if (segmentsDue_) {
        // Behind the frames and the maps already sent: the images' shared segments.
        segmentsDue_ = false;
        for (auto& [id, surface] : surfaces_)
            if (surface.image && surface.image->SegmentDue())
                surface.image->MakeSegment();
    }
    if (frameOut) {
        // Behind the first frame, what its window did without: its property events and the
        // late atoms (AskLateAtoms flushes).
        for (auto& [id, surface] : surfaces_) {
            if (surface.propertyEvents)
                continue;
            surface.propertyEvents = true;
            XSelectInput(ctx_.display, surface.window, EventMaskOf(surface));
        }
        if (lateAtoms_ == LateAtoms::NotAsked)
            AskLateAtoms();
        else
            XFlush(ctx_.display);
    }
    if (picturesDue_) {
        // Behind them: the pictures put straight on their windows become the windows'
        // backgrounds, and from then on the server repaints what is uncovered by itself.
        picturesDue_ = false;
        for (auto& [id, surface] : surfaces_) {
            if (!surface.image || !surface.image->PictureDue())
                continue;
            surface.image->KeepOnServer(surface.window, gc_);
            StopExposures(surface);
        }
        XFlush(ctx_.display);
    }
    for (auto& [id, surface] : surfaces_) {
        if (CheckUnansweredRequests(surface, ev))
            return true;
        if (!surface.remapAt || !due(surface.remapAt))
            continue;
        // A manager that was still starting may have dropped the request.
        if (surface.visible && !surface.mapSeen && surface.remaps < kMaxRemaps) {
            XMapWindow(ctx_.display, surface.window);
            XFlush(ctx_.display);
            ++surface.remaps;
            surface.remapAt = now + kRemapAfterMs;
        } else {
            surface.remapAt = 0;
        }
    }
    if (children_.Active())
        children_.Expire(now);
    if (deactivatePending_ && due(deactivateAt_)) {
        deactivatePending_ = false;
        if (SetActive(0, ev))
            return true;
    }
    return false;
}

void X11Backend::ArmTimer()
{
    if (timerFd_ < 0)
        return;
    int ms = MsToNextDue();
    itimerspec spec{};
    if (ms >= 0) {
        spec.it_value.tv_sec = ms / 1000;
        spec.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L + 1;
    }
    timerfd_settime(timerFd_, 0, &spec, nullptr);
}

void X11Backend::AskWindowManager()
{
    wmAttributes_.GetWindowAttributes(ctx_.display, ctx_.root);
    wmSupported_.GetProperty(ctx_.display, ctx_.root, ctx_.atoms._NET_SUPPORTED, XA_ATOM, kMaxSupported);
    wmAsked_ = true;
    XFlush(ctx_.display);
}

void X11Backend::SettleWindowManager()
{
    SettleStart();
    if (!wmAsked_)
        return;
    wmAsked_ = false;
    wmAttributes_.Wait();
    wmSupported_.Wait();
    managed_ = (wmAttributes_.AllEventMasks() & SubstructureRedirectMask) != 0;
    std::vector<long> supported = wmSupported_.Items(XA_ATOM);
    auto has = [&supported](Atom a) {
        return std::find(supported.begin(), supported.end(), static_cast<long>(a)) != supported.end();
    };
    netActiveWindow_ = managed_ && has(ctx_.atoms._NET_ACTIVE_WINDOW);
    netWmState_ = managed_ && has(ctx_.atoms._NET_WM_STATE);
}

std::string X11Backend::DisplayName() const
{
    return displayName_.empty() ? std::string("null") : displayName_;
}

void X11Backend::ScreenSize(int* width, int* height)
{
    if (!ctx_.display) {
        Backend::ScreenSize(width, height);
        return;
    }
    *width = DisplayWidth(ctx_.display, ctx_.screen) / ctx_.scale;
    *height = DisplayHeight(ctx_.display, ctx_.screen) / ctx_.scale;
}

X11Backend::Surface* X11Backend::Find(SurfaceId id)
{
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : &it->second;
}

X11Backend::Surface* X11Backend::FindWindow(Window w)
{
    auto it = byWindow_.find(w);
    return it == byWindow_.end() ? nullptr : Find(it->second);
}

X11Backend::Geometry X11Backend::HostGeometry(const Surface& s) const
{
    int k = ctx_.scale;
    return {s.desc.x * k, s.desc.y * k, std::max(1, s.desc.width) * k, std::max(1, s.desc.height) * k};
}

int X11Backend::Unscale(int v) const
{
    int k = ctx_.scale;
    return v >= 0 ? v / k : -((-v + k - 1) / k);
}

void X11Backend::SetNormalHints(const Surface& s)
{
    Geometry g = HostGeometry(s);
    XSizeHints* hints = XAllocSizeHints();
    // Program-given position and size, and user-given too, so that window managers that place
    // new windows themselves leave these where the program put them.
    hints->flags = PPosition | USPosition | PSize | USSize | PWinGravity;
    hints->x = g.x;
    hints->y = g.y;
    hints->width = g.w;
    hints->height = g.h;
    hints->win_gravity = NorthWestGravity;
    XSetWMNormalHints(ctx_.display, s.window, hints);
    XFree(hints);
}

void X11Backend::SetWindowType(const Surface& s)
{
    const Atoms& a = ctx_.atoms;
    Atom type = a._NET_WM_WINDOW_TYPE_NORMAL;
    switch (s.desc.kind) {
    case SurfaceKind::Normal: type = a._NET_WM_WINDOW_TYPE_NORMAL; break;
    case SurfaceKind::Dialog: type = a._NET_WM_WINDOW_TYPE_DIALOG; break;
    case SurfaceKind::PopupMenu: type = a._NET_WM_WINDOW_TYPE_POPUP_MENU; break;
    case SurfaceKind::Tooltip: type = a._NET_WM_WINDOW_TYPE_TOOLTIP; break;
    }
    SetLongProperty(ctx_.display, s.window, a._NET_WM_WINDOW_TYPE, XA_ATOM, {static_cast<long>(type)});
}

void X11Backend::SetStateProperty(const Surface& s)
{
    const Atoms& a = ctx_.atoms;
    std::vector<long> states;
    if (s.desc.topmost)
        states.push_back(static_cast<long>(a._NET_WM_STATE_ABOVE));
    if (s.desc.accessory) {
        states.push_back(static_cast<long>(a._NET_WM_STATE_SKIP_TASKBAR));
        states.push_back(static_cast<long>(a._NET_WM_STATE_SKIP_PAGER));
    }
    if (states.empty())
        XDeleteProperty(ctx_.display, s.window, a._NET_WM_STATE);
    else
        SetLongProperty(ctx_.display, s.window, a._NET_WM_STATE, XA_ATOM, states);
}

void X11Backend::SendNetWmState(const Surface& s, bool add, Atom state)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = s.window;
    ev.xclient.message_type = ctx_.atoms._NET_WM_STATE;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = add ? 1 : 0;
    ev.xclient.data.l[1] = static_cast<long>(state);
    ev.xclient.data.l[3] = 1;
    XSendEvent(ctx_.display, ctx_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

SurfaceId X11Backend::CreateSurface(const SurfaceDesc& desc)
{
    SettleStart();
    if (!ctx_.display)
        return 0;
    Display* d = ctx_.display;
    Surface s;
    s.id = ++lastId_;
    s.desc = desc;
    s.desc.width = std::max(1, desc.width);
    s.desc.height = std::max(1, desc.height);
    s.overrideRedirect = desc.kind == SurfaceKind::PopupMenu || desc.kind == SurfaceKind::Tooltip;
    s.parent = ctx_.root;
    Geometry g = HostGeometry(s);

    XSetWindowAttributes attrs{};
    attrs.colormap = ctx_.colormap;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None;  // the first Present paints; nothing flashes before it
    attrs.override_redirect = s.overrideRedirect ? True : False;
    attrs.save_under = s.overrideRedirect ? True : False;
    attrs.event_mask = kSurfaceEvents & ~PropertyChangeMask;
    attrs.bit_gravity = NorthWestGravity;
    s.window = XCreateWindow(d, ctx_.root, g.x, g.y, static_cast<unsigned>(g.w),
                             static_cast<unsigned>(g.h), 0, ctx_.depth, InputOutput, ctx_.visual,
                             CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect |
                                 CWSaveUnder | CWEventMask | CWBitGravity,
                             &attrs);
    if (!s.window)
        return 0;

    const Atoms& a = ctx_.atoms;
    std::string module = moduleName_.empty() ? std::string("WIN16") : moduleName_;
    XClassHint classHint{const_cast<char*>(module.c_str()), const_cast<char*>(module.c_str())};
    XSetClassHint(d, s.window, &classHint);
    SetLongProperty(d, s.window, a._NET_WM_PID, XA_CARDINAL, {static_cast<long>(getpid())});
    if (!ctx_.hostName.empty())
        XChangeProperty(d, s.window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ctx_.hostName.data()),
                        static_cast<int>(ctx_.hostName.size()));
    SetWindowType(s);
    if (!s.overrideRedirect) {
        // Set as XSetWMProtocols would, with our own atom for WM_PROTOCOLS: Xlib's call asks the
        // server for the atom again.
        SetLongProperty(d, s.window, a.WM_PROTOCOLS, XA_ATOM,
                        {static_cast<long>(a.WM_DELETE_WINDOW), static_cast<long>(a.WM_TAKE_FOCUS)});
        XWMHints* wm = XAllocWMHints();
        wm->flags = InputHint | StateHint;
        wm->input = True;
        wm->initial_state = NormalState;
        XSetWMHints(d, s.window, wm);
        XFree(wm);
        if (!desc.decorated)
            SetLongProperty(d, s.window, a._MOTIF_WM_HINTS, a._MOTIF_WM_HINTS,
                            {kMwmHintsDecorations, 0, 0, 0, 0});
        if (desc.transientFor)
            if (Surface* owner = Find(desc.transientFor))
                XSetTransientForHint(d, s.window, owner->window);
        SetNormalHints(s);
        SetStateProperty(s);
        if (desc.accessory)  // every workspace
            SetLongProperty(d, s.window, a._NET_WM_DESKTOP, XA_CARDINAL, {0xFFFFFFFFL});
    }
    Window window = s.window;
    SurfaceId id = s.id;
    surfaces_.emplace(id, std::move(s));
    byWindow_[window] = id;
    SetTitle(id, desc.title);
    return id;
}

void X11Backend::DestroySurface(SurfaceId id)
{
    Surface* s = Find(id);
    if (!s)
        return;
    if (grabbed_ == id)
        UngrabPointer();
    if (active_ == id)
        active_ = 0;
    if (activateOnMap_ == id)
        activateOnMap_ = 0;
    s->image.reset();
    XDestroyWindow(ctx_.display, s->window);
    XFlush(ctx_.display);
    byWindow_.erase(s->window);
    surfaces_.erase(id);
}

void X11Backend::ConfigureSurface(SurfaceId id, int x, int y, int w, int h)
{
    Surface* s = Find(id);
    if (!s)
        return;
    w = std::max(1, w);
    h = std::max(1, h);
    if (s->desc.x == x && s->desc.y == y && s->desc.width == w && s->desc.height == h)
        return;
    s->desc.x = x;
    s->desc.y = y;
    s->desc.width = w;
    s->desc.height = h;
    if (!s->overrideRedirect && !s->visible)
        SetNormalHints(*s);
    MoveResize(*s, true);
}

// Sends where the platform has the surface (and how large, when `resize`) and keeps it among
// the requests that the coming configure events answer.
void X11Backend::MoveResize(Surface& s, bool resize)
{
    Geometry g = HostGeometry(s);
    unsigned long serial = NextRequest(ctx_.display);
    if (resize)
        XMoveResizeWindow(ctx_.display, s.window, g.x, g.y, static_cast<unsigned>(g.w), static_cast<unsigned>(g.h));
    else
        XMoveWindow(ctx_.display, s.window, g.x, g.y);
    s.requested.push_back({g, serial, NowMs()});
    if (s.requested.size() > kMaxRequested)
        s.requested.pop_front();
    ArmTimer();
    XFlush(ctx_.display);
}

// Where the window is now, asked of the server: its size, and its position on the root
// whatever frame a window manager put around it.
X11Backend::Geometry X11Backend::ServerGeometry(const Surface& s)
{
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(ctx_.display, s.window, &root, &x, &y, &w, &h, &border, &depth))
        return HostGeometry(s);
    XTranslateCoordinates(ctx_.display, s.window, ctx_.root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(w), static_cast<int>(h)};
}

// A request that no event has answered for a while was refused or changed by the window
// manager in a way that the events did not show: the server says where the window is.
bool X11Backend::CheckUnansweredRequests(Surface& s, HostEvent* ev)
{
    if (s.requested.empty() || static_cast<int32_t>(NowMs() - s.requested.back().at) < kAnswerWaitMs)
        return false;
    s.requested.clear();
    Geometry g = ServerGeometry(s);
    return g != HostGeometry(s) && ReportGeometry(s, g, ev);
}

bool X11Backend::ReportGeometry(Surface& s, const Geometry& g, HostEvent* ev)
{
    s.requested.clear();
    s.desc.x = Unscale(g.x);
    s.desc.y = Unscale(g.y);
    s.desc.width = std::max(1, g.w / ctx_.scale);
    s.desc.height = std::max(1, g.h / ctx_.scale);
    Fill(ev, HostEventKind::Moved, s.id);
    ev->x = s.desc.x;
    ev->y = s.desc.y;
    ev->width = s.desc.width;
    ev->height = s.desc.height;
    return true;
}

void X11Backend::ShowSurface(SurfaceId id, bool visible)
{
    Surface* s = Find(id);
    if (!s || s->visible == visible)
        return;
    s->visible = visible;
    if (visible) {
        if (!s->overrideRedirect) {
            SetNormalHints(*s);
            SetStateProperty(*s);
            SetUserTimeProperty(*s);
            s->placeAfterMap = Managed();
            s->mapSeen = false;
            s->remaps = 0;
            s->remapAt = Managed() ? NowMs() + kRemapAfterMs : 0;
        }
        XMapRaised(ctx_.display, s->window);
        if (s->image && s->image->PutHeld(s->window, gc_))
            picturesDue_ = true;  // its copy on the server follows once the picture is out
        ArmTimer();
    } else if (s->overrideRedirect) {
        XUnmapWindow(ctx_.display, s->window);
        s->mapSeen = false;
    } else {
        XWithdrawWindow(ctx_.display, s->window, ctx_.screen);
        s->mapSeen = false;
        if (activateOnMap_ == id)
            activateOnMap_ = 0;
    }
    XFlush(ctx_.display);
}

void X11Backend::RaiseSurface(SurfaceId id)
{
    if (Surface* s = Find(id)) {
        XRaiseWindow(ctx_.display, s->window);
        XFlush(ctx_.display);
    }
}

void X11Backend::SetTopmost(SurfaceId id, bool topmost)
{
    Surface* s = Find(id);
    if (!s || s->desc.topmost == topmost)
        return;
    s->desc.topmost = topmost;
    if (s->overrideRedirect) {
        if (topmost)
            XRaiseWindow(ctx_.display, s->window);
    } else if (s->visible && NetWmState()) {
        SendNetWmState(*s, topmost, ctx_.atoms._NET_WM_STATE_ABOVE);
    } else {
        // Before the map the window manager reads the property itself; without a window
        // manager nobody keeps it, but it still says what the program asked.
        SetStateProperty(*s);
        if (topmost && s->visible)
            XRaiseWindow(ctx_.display, s->window);
    }
    XFlush(ctx_.display);
}

void X11Backend::SetTitle(SurfaceId id, const std::string& title)
{
    Surface* s = Find(id);
    if (!s)
        return;
    s->desc.title = title;
    std::string latin1 = Latin1OfUtf8(title);
    XChangeProperty(ctx_.display, s->window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    SetUtf8Property(ctx_.display, s->window, ctx_.atoms._NET_WM_NAME, ctx_.atoms.UTF8_STRING, title);
    XFlush(ctx_.display);
}

void X11Backend::ActivateSurface(SurfaceId id)
{
    Surface* s = Find(id);
    if (!s || s->overrideRedirect)
        return;
    // A window that is not mapped yet cannot take the focus, and window managers ignore an
    // activation of a window they do not manage yet: it is asked for again at the map.
    if (!s->visible || !s->mapSeen) {
        activateOnMap_ = id;
        return;
    }
    activateOnMap_ = 0;
    if (NetActiveWindow()) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = s->window;
        ev.xclient.message_type = ctx_.atoms._NET_ACTIVE_WINDOW;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;  // an application asks, in answer to the user
        // The time of the user's act that led here, as for XSetInputFocus below: never 0,
        // which managers refuse, nor the time of a later event the user did not make.
        ev.xclient.data.l[1] = static_cast<long>(UserTime());
        Surface* current = Find(active_);
        ev.xclient.data.l[2] = current ? static_cast<long>(current->window) : 0;
        XSendEvent(ctx_.display, ctx_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        // Not CurrentTime, which would always win: the focus goes here only if nobody took it
        // after the user's act that led to this request.
        XSetInputFocus(ctx_.display, s->window, RevertToParent, UserTime());
        // The server refuses it silently when another client set the focus later; whether it
        // took it is learnt from a focus query's answer when that comes, nobody waits for it.
        focusCheck_.GetInputFocus(ctx_.display, [this, id](const AsyncReply& answer) {
            if (!FindWindow(answer.Focus())) {
                focusRefused_ = id;
                ArmTimer();
            }
        });
    }
    XFlush(ctx_.display);
}

void X11Backend::SetSurfaceIcon(SurfaceId id, const SurfaceIcon& icon)
{
    Surface* s = Find(id);
    if (!s || s->overrideRedirect || icon.argb.size() != size_t(icon.width) * size_t(icon.height))
        return;
    // Width, height, then the pixels, each a CARDINAL (a long on the client's side).
    std::vector<long> values{icon.width, icon.height};
    values.insert(values.end(), icon.argb.begin(), icon.argb.end());
    SetLongProperty(ctx_.display, s->window, ctx_.atoms._NET_WM_ICON, XA_CARDINAL, values);
    XFlush(ctx_.display);
}

void X11Backend::SetAcceptDrops(SurfaceId id, bool accept)
{
    Surface* s = Find(id);
    if (!s || s->acceptDrops == accept)
        return;
    s->acceptDrops = accept;
    dnd_.SetAware(s->window, accept);
    XFlush(ctx_.display);
}

uint32_t* X11Backend::SurfacePixels(SurfaceId id, int width, int height)
{
    Surface* s = Find(id);
    if (!s)
        return nullptr;
    if (!s->image)
        s->image = std::make_unique<SurfaceImage>(ctx_);
    return s->image->DirectPixels(width, height);
}

void X11Backend::Present(SurfaceId id, const uint32_t* pixels, int width, int height, int stride,
                         const Rect* rects, int count)
{
    Surface* s = Find(id);
    if (!s)
        return;
    StopSharingIfRefused();
    if (!s->image)
        s->image = std::make_unique<SurfaceImage>(ctx_);
    // A window not yet on the screen that nobody else maps for us shows its first frame the
    // moment it is mapped (ShowSurface puts it then).
    const bool holdForMap = !s->visible && (s->overrideRedirect || !Managed());
    s->image->Update(s->window, gc_, pixels, width, height, stride, rects, count, holdForMap);
    if (s->image->SegmentDue() && !segmentsDue_) {
        segmentsDue_ = true;
        ArmTimer();
    }
    if (StopExposures(*s))
        XFlush(ctx_.display);
}

bool X11Backend::StopExposures(Surface& s)
{
    if (!s.exposures || !s.image || !s.image->ServerKeepsPicture())
        return false;
    // From now on the server repaints what is uncovered from the window's background.
    s.exposures = false;
    XSelectInput(ctx_.display, s.window, EventMaskOf(s));
    return true;
}

long X11Backend::EventMaskOf(const Surface& s) const
{
    long mask = kSurfaceEvents;
    if (!s.exposures)
        mask &= ~ExposureMask;
    if (!s.propertyEvents)
        mask &= ~PropertyChangeMask;
    return mask;
}

void X11Backend::SetCursor(SurfaceId id, const CursorImage* image)
{
    Surface* s = Find(id);
    if (!s)
        return;
    Cursor cursor = cursors_.Get(image);
    if (cursor == s->cursor)
        return;
    s->cursor = cursor;
    if (cursor == None)
        XUndefineCursor(ctx_.display, s->window);
    else
        XDefineCursor(ctx_.display, s->window, cursor);
    // While grabbed the pointer shows the grab's cursor, wherever it is.
    if (grabbed_ == id)
        XChangeActivePointerGrab(ctx_.display, kGrabEvents, cursor, CurrentTime);
    XFlush(ctx_.display);
}

void X11Backend::GrabPointer(SurfaceId id)
{
    Surface* s = Find(id);
    if (!s)
        return;
    int result = XGrabPointer(ctx_.display, s->window, False, kGrabEvents, GrabModeAsync,
                              GrabModeAsync, None, s->cursor, CurrentTime);
    // Without the grab the implicit one of a held button still brings the events.
    grabbed_ = result == GrabSuccess ? id : 0;
}

void X11Backend::UngrabPointer()
{
    if (!ctx_.display)
        return;
    XUngrabPointer(ctx_.display, CurrentTime);
    XFlush(ctx_.display);
    grabbed_ = 0;
}

void X11Backend::WarpPointer(int x, int y)
{
    if (!ctx_.display)
        return;
    XWarpPointer(ctx_.display, None, ctx_.root, 0, 0, 0, 0, x * ctx_.scale, y * ctx_.scale);
    XFlush(ctx_.display);
}

void X11Backend::ApplyShowToChild(int pid, int cmdShow, const std::string& startupId)
{
    SettleStart();
    if (!ctx_.display)
        return;
    SettleLateAtoms();
    int ended = children_.Watch(pid, cmdShow, startupId, NowMs());
    if (ended >= 0 && epollFd_ >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = ended;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, ended, &e);
    }
    ArmTimer();
}

void X11Backend::Wake()
{
    if (wakeWrite_ >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &c, 1);
    }
}

// Every round trip (XSync after a shared-memory put, a focus or geometry query) reads the
// events that came meanwhile into Xlib's queue, where the connection's descriptor no longer
// shows them: a press and a release read so would wait there until the next event.
bool X11Backend::EventsWaiting()
{
    return ctx_.display && (focusRefused_ || (ctx_.shm && ShmAttachRefused()) ||
                            XEventsQueued(ctx_.display, QueuedAlready) > 0);
}

// The refusal of an attach arrives as an error among the events, after the first frames went
// out through the segment the server could not see: they are put again as plain images.
void X11Backend::StopSharingIfRefused()
{
    if (!ctx_.shm || !ShmAttachRefused())
        return;
    ctx_.shm = false;
    for (auto& [id, s] : surfaces_)
        if (s.image)
            s.image->StopSharing(s.window, gc_);
}

bool X11Backend::WaitEvent(HostEvent* ev, int timeoutMs)
{
    if (!ctx_.display)
        return false;
    SettleStart();
    const uint32_t start = NowMs();
    for (;;) {
        if (SurfaceId refused = focusRefused_) {
            // The program made itself active in vain. It hears so before the events still
            // queued: they came before the refusal's answer, so none of them can undo it.
            focusRefused_ = 0;
            active_ = 0;
            ArmTimer();
            Fill(ev, HostEventKind::Deactivated, refused);
            return true;
        }
        StopSharingIfRefused();
        while (XPending(ctx_.display) > 0) {
            XEvent xev;
            XNextEvent(ctx_.display, &xev);
            if (Translate(xev, ev))
                return true;
        }
        bool woken = false;
        char buf[64];
        while (wakeRead_ >= 0 && read(wakeRead_, buf, sizeof buf) > 0)
            woken = true;
        if (woken) {
            Fill(ev, HostEventKind::Wake, 0);
            return true;
        }
        uint64_t expirations;
        if (timerFd_ >= 0)
            [[maybe_unused]] ssize_t n = read(timerFd_, &expirations, sizeof expirations);
        bool produced = RunDue(ev);
        ArmTimer();
        if (produced)
            return true;
        int wait = -1;
        if (timeoutMs >= 0) {
            uint32_t spent = NowMs() - start;
            if (spent >= static_cast<uint32_t>(timeoutMs))
                return false;
            wait = timeoutMs - static_cast<int>(spent);
        }
        if (int due = MsToNextDue(); due >= 0)
            wait = wait < 0 ? due : std::min(wait, due);
        pollfd fds[2] = {{ConnectionNumber(ctx_.display), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        poll(fds, wakeRead_ >= 0 ? 2 : 1, wait);
    }
}

}  // namespace win16::x11
