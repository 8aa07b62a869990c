// x11probe: one command a line on standard input, one line per host event on standard output.
//
//   create KIND X Y W H [TITLE]    -> "surface ID"      KIND: normal dialog menu tooltip
//   show ID 0|1    configure ID X Y W H    raise ID    topmost ID 0|1    title ID TEXT
//   activate ID    drops ID 0|1    grab ID    ungrab    warp X Y    cursor ID 0|1
//   fill ID RRGGBB                  the whole surface in one colour
//   rect ID L T R B RRGGBB          one changed rectangle of it
//   childshow PID CMDSHOW    screen -> "screen W H"    display -> "display NAME"
//   sync -> "synced"    wake    destroy ID    quit
//
// Events: "event KIND surface=ID x=X y=Y w=W h=H button=B vkey=V ch=C mods=SCA [files=A|B]".
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

using namespace win16;

namespace {

const char* KindName(HostEventKind k)
{
    switch (k) {
    case HostEventKind::PointerMove: return "move";
    case HostEventKind::ButtonDown: return "down";
    case HostEventKind::ButtonUp: return "up";
    case HostEventKind::KeyDown: return "keydown";
    case HostEventKind::KeyUp: return "keyup";
    case HostEventKind::PointerLeave: return "leave";
    case HostEventKind::Activated: return "activated";
    case HostEventKind::Deactivated: return "deactivated";
    case HostEventKind::CloseRequest: return "close";
    case HostEventKind::Moved: return "moved";
    case HostEventKind::Exposed: return "exposed";
    case HostEventKind::Drop: return "drop";
    case HostEventKind::Wake: return "wake";
    default: return "none";
    }
}

void PrintEvent(const HostEvent& ev)
{
    std::printf("event %s surface=%u x=%d y=%d w=%d h=%d button=%d vkey=%u ch=%u mods=%c%c%c",
                KindName(ev.kind), ev.surface, ev.x, ev.y, ev.width, ev.height, ev.button, ev.vkey,
                ev.ch, ev.shift ? 'S' : '-', ev.control ? 'C' : '-', ev.alt ? 'A' : '-');
    for (size_t i = 0; i < ev.files.size(); ++i)
        std::printf("%s%s", i ? "|" : " files=", ev.files[i].c_str());
    std::printf("\n");
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

CursorImage TestCursor()
{
    // 16x16, black with a white inside and a transparent corner at the top right, the hot spot
    // off the middle: a picture no mirroring, shift or transposition leaves as it is.
    CursorImage c;
    c.width = c.height = 16;
    c.hotX = 3;
    c.hotY = 5;
    c.argb.assign(256, 0xFF000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (x >= 4 && x < 12 && y >= 4 && y < 12)
                c.argb[y * 16 + x] = 0xFFFFFFFFu;
            if (x >= 11 && y < 3)
                c.argb[y * 16 + x] = 0;
        }
    return c;
}

}  // namespace

int main()
{
    std::unique_ptr<Backend> backend(CreateX11Backend());
    if (!backend->Open()) {
        std::fprintf(stderr, "x11probe: cannot open the display\n");
        return 1;
    }
    std::map<SurfaceId, Frame> frames;
    CursorImage cursor = TestCursor();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string pending;

    for (;;) {
        HostEvent ev;
        while (backend->WaitEvent(&ev, 0)) {
            PrintEvent(ev);
        }
        pollfd fds[2] = {{0, POLLIN, 0}, {backend->EventFd(), POLLIN, 0}};
        poll(fds, 2, 1000);
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buf[4096];
        ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0)
            return 0;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::istringstream in(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            std::string cmd;
            in >> cmd;
            SurfaceId id = 0;
            if (cmd == "create") {
                std::string kind;
                SurfaceDesc d;
                in >> kind >> d.x >> d.y >> d.width >> d.height;
                std::getline(in >> std::ws, d.title);
                d.kind = kind == "dialog" ? SurfaceKind::Dialog
                         : kind == "menu" ? SurfaceKind::PopupMenu
                         : kind == "tooltip" ? SurfaceKind::Tooltip
                                             : SurfaceKind::Normal;
                id = backend->CreateSurface(d);
                frames[id] = Frame{d.width, d.height, {}};
                std::printf("surface %u\n", id);
            } else if (cmd == "show") {
                int on = 0;
                in >> id >> on;
                backend->ShowSurface(id, on);
            } else if (cmd == "configure") {
                int x, y, w, h;
                in >> id >> x >> y >> w >> h;
                backend->ConfigureSurface(id, x, y, w, h);
                frames[id].width = w;
                frames[id].height = h;
            } else if (cmd == "raise") {
                in >> id;
                backend->RaiseSurface(id);
            } else if (cmd == "topmost") {
                int on = 0;
                in >> id >> on;
                backend->SetTopmost(id, on);
            } else if (cmd == "title") {
                std::string t;
                in >> id;
                std::getline(in >> std::ws, t);
                backend->SetTitle(id, t);
            } else if (cmd == "activate") {
                in >> id;
                backend->ActivateSurface(id);
            } else if (cmd == "drops") {
                int on = 0;
                in >> id >> on;
                backend->SetAcceptDrops(id, on);
            } else if (cmd == "grab") {
                in >> id;
                backend->GrabPointer(id);
            } else if (cmd == "ungrab") {
                backend->UngrabPointer();
            } else if (cmd == "warp") {
                int x, y;
                in >> x >> y;
                backend->WarpPointer(x, y);
            } else if (cmd == "cursor") {
                int on = 0;
                in >> id >> on;
                backend->SetCursor(id, on ? &cursor : nullptr);
            } else if (cmd == "fill" || cmd == "rect") {
                Backend::Rect r{0, 0, 0, 0};
                std::string colour;
                in >> id;
                Frame& f = frames[id];
                if (cmd == "rect")
                    in >> r.left >> r.top >> r.right >> r.bottom;
                else
                    r = {0, 0, f.width, f.height};
                in >> colour;
                uint32_t rgb = static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16));
                f.pixels.resize(static_cast<size_t>(f.width) * f.height);
                for (int y = std::max(0, r.top); y < std::min(f.height, r.bottom); ++y)
                    for (int x = std::max(0, r.left); x < std::min(f.width, r.right); ++x)
                        f.pixels[static_cast<size_t>(y) * f.width + x] = rgb;
                backend->Present(id, f.pixels.data(), f.width, f.height, f.width, &r, 1);
            } else if (cmd == "childshow") {
                int pid, show;
                in >> pid >> show;
                backend->ApplyShowToChild(pid, show, "");
            } else if (cmd == "screen") {
                int w, h;
                backend->ScreenSize(&w, &h);
                std::printf("screen %d %d\n", w, h);
            } else if (cmd == "display") {
                std::printf("display %s\n", backend->DisplayName().c_str());
            } else if (cmd == "wake") {
                backend->Wake();
            } else if (cmd == "destroy") {
                in >> id;
                backend->DestroySurface(id);
                frames.erase(id);
            } else if (cmd == "sync") {
                // The events of everything asked so far are in before the answer.
                usleep(50000);
                while (backend->WaitEvent(&ev, 50)) {
                    PrintEvent(ev);
                }
                std::printf("synced\n");
            } else if (cmd == "quit") {
                return 0;
            }
        }
    }
}
