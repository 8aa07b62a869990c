// Carries out the show command of a started child on its first top-level window: watches the
// root for new windows, matches them by _NET_WM_PID, and iconifies or maximizes the first one.
#pragma once

#include "X11Context.h"

#include <cstdint>
#include <vector>

namespace win16::x11 {

class ChildShowWatcher {
public:
    explicit ChildShowWatcher(X11Context& ctx) : ctx_(ctx) {}

    void Watch(int pid, int cmdShow, uint32_t nowMs);
    bool Active() const { return !children_.empty(); }
    // Events of the root and of the new windows being watched.
    void HandleEvent(const XEvent& ev, uint32_t nowMs);
    // Gives up on children that showed no window in time; false when nothing is left to watch.
    bool Expire(uint32_t nowMs);

private:
    struct Child {
        int pid;
        int cmdShow;
        uint32_t deadline;
    };
    void Consider(Window window, uint32_t nowMs);
    void Apply(Window window, int cmdShow);
    void UpdateRootMask();

    X11Context& ctx_;
    std::vector<Child> children_;
    std::vector<Window> candidates_;  // new top-levels whose pid was not known yet
    bool rootWatched_ = false;
};

}  // namespace win16::x11
