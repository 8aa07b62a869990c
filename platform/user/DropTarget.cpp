// Files dropped from the host: the deepest window under the point that accepts drops (or its
// nearest ancestor that does) gets WM_DROPFILES, as from the File Manager.
#include <algorithm>

#include "Input.h"
#include "InputState.h"
#include "Queue.h"
#include "Window.h"
#include "platform/kernel/Dos.h"
#include "platform/shell/ShellInternal.h"

namespace win16::wm {

void RouteDrop(const HostEvent& ev)
{
    BeginRouting(ev);
    POINT pt{INT16(ev.x), INT16(ev.y)};
    Window* w = nullptr;
    for (Window* top : Desktop()->children)
        if ((top->style & WS_VISIBLE) && !top->iconic && ScreenRect(top).contains(pt.x, pt.y)) {
            w = top;
            break;
        }
    // The deepest visible child under the point, as the pointer finds it.
    for (bool deeper = w != nullptr; deeper;) {
        deeper = false;
        if (!ScreenClient(w).contains(pt.x, pt.y))
            break;
        for (Window* c : w->children)
            if ((c->style & WS_VISIBLE) && ScreenRect(c).contains(pt.x, pt.y)) {
                w = c;
                deeper = true;
                break;
            }
    }
    while (w && w != Desktop() && !shell::AcceptsDrops(w->hwnd))
        w = IsTopLevel(w) ? nullptr : w->parent;
    if (!w || w == Desktop())
        return;
    std::vector<std::string> paths;
    for (const std::string& host : ev.files)
        paths.push_back(HostToDos(host));
    IRect c = ScreenClient(w);
    POINT client{INT16(pt.x - c.left), INT16(pt.y - c.top)};
    HDROP drop = shell::CreateDrop(client, paths);
    if (drop)
        PostToQueue(w->hwnd, WM_DROPFILES, drop, 0);
}

}  // namespace win16::wm
