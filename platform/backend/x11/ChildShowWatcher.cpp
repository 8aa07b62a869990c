#include "ChildShowWatcher.h"

#include <algorithm>

#include "platform/api/windows.h"

namespace win16::x11 {

namespace {

constexpr uint32_t kGiveUpMs = 10000;

}  // namespace

void ChildShowWatcher::Watch(int pid, int cmdShow, uint32_t nowMs)
{
    bool minimize = cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE ||
                    cmdShow == SW_SHOWMINNOACTIVE;
    if (pid <= 0 || (!minimize && cmdShow != SW_SHOWMAXIMIZED))
        return;
    children_.push_back({pid, cmdShow, nowMs + kGiveUpMs});
    UpdateRootMask();
}

void ChildShowWatcher::UpdateRootMask()
{
    bool want = !children_.empty();
    if (want == rootWatched_)
        return;
    rootWatched_ = want;
    long mask = PropertyChangeMask | (want ? SubstructureNotifyMask : 0);
    XSelectInput(ctx_.display, ctx_.root, mask);
    if (!want)
        candidates_.clear();
    XFlush(ctx_.display);
}

void ChildShowWatcher::HandleEvent(const XEvent& ev, uint32_t nowMs)
{
    if (children_.empty())
        return;
    if (ev.type == CreateNotify && ev.xcreatewindow.parent == ctx_.root &&
        !ev.xcreatewindow.override_redirect) {
        Window w = ev.xcreatewindow.window;
        // The pid property usually comes after the window: hear about it on the window itself.
        XSelectInput(ctx_.display, w, PropertyChangeMask | StructureNotifyMask);
        candidates_.push_back(w);
        Consider(w, nowMs);
    } else if (ev.type == PropertyNotify && ev.xproperty.atom == ctx_.atoms._NET_WM_PID) {
        Consider(ev.xproperty.window, nowMs);
    } else if (ev.type == MapNotify) {
        Consider(ev.xmap.window, nowMs);
    } else if (ev.type == DestroyNotify) {
        std::erase(candidates_, ev.xdestroywindow.window);
    }
}

void ChildShowWatcher::Consider(Window window, uint32_t nowMs)
{
    if (std::find(candidates_.begin(), candidates_.end(), window) == candidates_.end())
        return;
    std::vector<long> pid;
    if (!GetLongProperty(ctx_.display, window, ctx_.atoms._NET_WM_PID, XA_CARDINAL, &pid) || pid.empty())
        return;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->pid != pid[0] || nowMs > it->deadline)
            continue;
        // A window the child made but did not show yet is taken when it maps.
        XWindowAttributes attrs{};
        if (!XGetWindowAttributes(ctx_.display, window, &attrs) || attrs.map_state == IsUnmapped)
            return;
        int cmdShow = it->cmdShow;
        children_.erase(it);
        std::erase(candidates_, window);
        Apply(window, cmdShow);
        UpdateRootMask();
        return;
    }
}

void ChildShowWatcher::Apply(Window window, int cmdShow)
{
    if (cmdShow == SW_SHOWMAXIMIZED) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = ctx_.atoms._NET_WM_STATE;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1;  // add
        ev.xclient.data.l[1] = static_cast<long>(ctx_.atoms._NET_WM_STATE_MAXIMIZED_VERT);
        ev.xclient.data.l[2] = static_cast<long>(ctx_.atoms._NET_WM_STATE_MAXIMIZED_HORZ);
        ev.xclient.data.l[3] = 1;  // a normal application asks
        XSendEvent(ctx_.display, ctx_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        XIconifyWindow(ctx_.display, window, ctx_.screen);
    }
    XFlush(ctx_.display);
}

bool ChildShowWatcher::Expire(uint32_t nowMs)
{
    std::erase_if(children_, [nowMs](const Child& c) { return nowMs > c.deadline; });
    UpdateRootMask();
    return !children_.empty();
}

}  // namespace win16::x11
