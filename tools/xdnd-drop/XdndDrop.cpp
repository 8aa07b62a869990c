// xdnd-drop [--incr] X Y FILE...: drops the files on the window under the screen point (X, Y)
// as a file manager would, through XDND, and exits 0 when the target took them. With --incr
// the list goes over in small pieces (the INCR protocol), as large selections do.
//
// Exit codes: 0 dropped, 1 usage or no display, 2 no XDND target there, 3 the target refused,
// 4 the target did not answer in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/x11/UriList.h"

namespace {

constexpr long kVersion = 5;
constexpr int kTimeoutMs = 5000;
constexpr size_t kPieceBytes = 1000;

struct Atoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList,
        targets, stamp, incr;
};

// An incremental transfer under way: the requestor's property and how much of the list went.
struct Transfer {
    Window requestor = None;
    Atom property = None;
    size_t sent = 0;
    bool done = true;
};

Atoms InternAll(Display* d)
{
    const char* names[] = {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                           "XdndDrop", "XdndFinished", "XdndSelection", "XdndActionCopy",
                           "text/uri-list", "TARGETS", "XDND_DROP_STAMP", "INCR"};
    Atom v[13];
    XInternAtoms(d, const_cast<char**>(names), 13, False, v);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
}

long AwareVersion(Display* d, Window w, Atom aware)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(d, w, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32 && count == 1)
        version = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return version;
}

// The deepest window under the point that takes drops: down through the children, then back
// up to the first that carries XdndAware.
Window FindTarget(Display* d, Window root, int x, int y, Atom aware, long* version)
{
    std::vector<Window> chain;
    Window current = root;
    for (int depth = 0; depth < 64; ++depth) {
        int cx, cy;
        Window child = None;
        if (!XTranslateCoordinates(d, root, current, x, y, &cx, &cy, &child) || child == None)
            break;
        chain.push_back(child);
        current = child;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*version = AwareVersion(d, *it, aware)) >= 3)
            return *it;
    return None;
}

// A server timestamp, from a property change of our own.
Time ServerTime(Display* d, Window w, Atom stamp)
{
    XChangeProperty(d, w, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    XWindowEvent(d, w, PropertyChangeMask, &ev);
    return ev.xproperty.time;
}

void SendClient(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    long l[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i)
        ev.xclient.data.l[i] = l[i];
    XSendEvent(d, to, False, NoEventMask, &ev);
    XFlush(d);
}

// Waits for the next event until the deadline; false on timeout.
bool NextEvent(Display* d, std::chrono::steady_clock::time_point deadline, XEvent* ev)
{
    for (;;) {
        if (XPending(d) > 0) {
            XNextEvent(d, ev);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

void AnswerRequest(Display* d, const XSelectionRequestEvent& req, const Atoms& a, const std::string& list,
                   bool incremental, Transfer* transfer)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = req.property == None ? req.target : req.property;
    if (req.target == a.uriList && incremental) {
        // The size announced, then a piece each time the requestor deletes the property.
        XSelectInput(d, req.requestor, PropertyChangeMask);
        long size = static_cast<long>(list.size());
        XChangeProperty(d, req.requestor, reply.xselection.property, a.incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        *transfer = Transfer{req.requestor, reply.xselection.property, 0, false};
    } else if (req.target == a.uriList) {
        XChangeProperty(d, req.requestor, reply.xselection.property, a.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    } else if (req.target == a.targets) {
        Atom targets[] = {a.targets, a.uriList};
        XChangeProperty(d, req.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 2);
    } else {
        reply.xselection.property = None;
    }
    XSendEvent(d, req.requestor, False, NoEventMask, &reply);
    XFlush(d);
}

void SendPiece(Display* d, const Atoms& a, const std::string& list, Transfer* t)
{
    size_t n = std::min(kPieceBytes, list.size() - t->sent);
    XChangeProperty(d, t->requestor, t->property, a.uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data() + t->sent), static_cast<int>(n));
    t->sent += n;
    t->done = n == 0;  // the empty piece ends the transfer
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv)
{
    bool incremental = argc > 1 && std::string(argv[1]) == "--incr";
    if (incremental) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: xdnd-drop [--incr] X Y FILE...\n");
        return 1;
    }
    int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    std::string list;
    for (int i = 3; i < argc; ++i) {
        std::string path = argv[i];
        if (path.empty() || path[0] != '/') {
            char cwd[PATH_MAX];
            if (getcwd(cwd, sizeof cwd))
                path = std::string(cwd) + "/" + path;
        }
        list += win16::x11::FileUriOfPath(path) + "\r\n";
    }

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xdnd-drop: cannot open the display\n");
        return 1;
    }
    Atoms a = InternAll(d);
    Window root = DefaultRootWindow(d);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window source = XCreateWindow(d, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                  CopyFromParent, CWEventMask, &attrs);
    Time time = ServerTime(d, source, a.stamp);
    XSetSelectionOwner(d, a.selection, source, time);

    long version = 0;
    Window target = FindTarget(d, root, x, y, a.aware, &version);
    if (target == None) {
        std::fprintf(stderr, "xdnd-drop: no XDND target at %d,%d\n", x, y);
        return 2;
    }
    if (version > kVersion)
        version = kVersion;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    SendClient(d, target, a.enter, static_cast<long>(source), version << 24, static_cast<long>(a.uriList), 0, 0);
    SendClient(d, target, a.position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | (y & 0xFFFF),
               static_cast<long>(time), static_cast<long>(a.actionCopy));

    XEvent ev;
    bool accepted = false;
    for (;;) {
        if (!NextEvent(d, deadline, &ev)) {
            std::fprintf(stderr, "xdnd-drop: no status from the target\n");
            return 4;
        }
        if (ev.type == ClientMessage && ev.xclient.message_type == a.status) {
            accepted = ev.xclient.data.l[1] & 1;
            break;
        }
    }
    if (!accepted) {
        SendClient(d, target, a.leave, static_cast<long>(source), 0, 0, 0, 0);
        std::fprintf(stderr, "xdnd-drop: the target refused the files\n");
        return 3;
    }
    SendClient(d, target, a.drop, static_cast<long>(source), 0, static_cast<long>(time), 0, 0);
    Transfer transfer;
    for (;;) {
        if (!NextEvent(d, deadline, &ev)) {
            std::fprintf(stderr, "xdnd-drop: the target did not finish the drop\n");
            return 4;
        }
        if (ev.type == SelectionRequest) {
            AnswerRequest(d, ev.xselectionrequest, a, list, incremental, &transfer);
        } else if (ev.type == PropertyNotify && !transfer.done && ev.xproperty.window == transfer.requestor &&
                   ev.xproperty.atom == transfer.property && ev.xproperty.state == PropertyDelete) {
            SendPiece(d, a, list, &transfer);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a.finished) {
            bool done = version < 5 || (ev.xclient.data.l[1] & 1);
            XCloseDisplay(d);
            if (!done)
                std::fprintf(stderr, "xdnd-drop: the target did not take the files\n");
            return done ? 0 : 3;
        }
    }
}
