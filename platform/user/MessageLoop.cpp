// GetMessage and PeekMessage: the order in which waiting work is taken, and the wait on the
// backend when there is none.
#include <climits>
#include <string_view>

#include "Input.h"
#include "Metrics.h"
#include "Paint.h"
#include "Queue.h"
#include "Surfaces.h"
#include "Timer.h"
#include "Window.h"
#include "platform/common/Watch.h"

namespace win16::wm {

namespace {

bool InRange(UINT msg, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (first <= msg && msg <= last);
}

bool IsNullBackend(Backend& b)
{
    return std::string_view(b.Name()) == "null";
}

// Everything a message loop does before it looks for a message. What the last message painted
// goes to the host first, before any reading of host events that may wait for an answer: the
// first frame of a window shown by UpdateWindow is on its way while the host's map and focus
// events are still being read.
void BeginIteration()
{
    CollectGarbage();
    FlushPresents();
    PollBackend();
    PollWinIni();
    FlushPresents();
}

bool HasWork()
{
    PollBackend();
    if (HasPostedMessages() || HasHostEvents() || FindWindowToPaint(0))
        return true;
    uint32_t due;
    return NextTimerDue(&due) && int32_t(CurrentBackend().NowMs() - due) >= 0;
}

}  // namespace

void PollBackend()
{
    Backend& b = CurrentBackend();
    int fd = b.EventFd();
    WaitForInput(fd, 0);
    HostEvent ev;
    while (b.WaitEvent(&ev, 0))
        QueueHostEvent(std::move(ev));
}

bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    // Routing input may post messages itself (dropped files, a close request from the host).
    bool found = TakePostedMessage(msg, filter, first, last, remove) ||
                 TakeInputMessage(msg, filter, first, last, remove) ||
                 TakePostedMessage(msg, filter, first, last, remove);
    if (!found && InRange(WM_PAINT, first, last)) {
        // A window whose frame alone is due gets WM_NCPAINT here; WM_PAINT is for client areas.
        while (Window* w = FindWindowToPaint(filter)) {
            if (w->update.empty()) {
                PaintFrameIfDue(w);
                continue;
            }
            MSG m{};
            m.hwnd = w->hwnd;
            m.message = WM_PAINT;
            m.time = CurrentBackend().NowMs();
            m.pt = CursorPosition();
            *msg = m;
            found = true;
            break;
        }
    }
    if (!found && InRange(WM_TIMER, first, last))
        found = TakeTimerMessage(msg, filter, remove);
    if (found)
        SetMessageState(*msg);
    return found;
}

void WaitForWork()
{
    Backend& b = CurrentBackend();
    int timeout = -1;
    uint32_t due;
    if (NextTimerDue(&due)) {
        int32_t left = int32_t(due - b.NowMs());
        timeout = left > 0 ? left : 1;
    }
    FlushPresents();
    int fd = b.EventFd();
    if (fd >= 0) {
        // Presenting may have read host events in with an answer it waited for.
        WaitForInput(fd, b.EventsWaiting() ? 0 : timeout);
    } else if (IsNullBackend(b)) {
        WaitForInput(-1, timeout);
    } else {
        HostEvent ev;
        if (b.WaitEvent(&ev, timeout))
            QueueHostEvent(std::move(ev));
        WaitForInput(-1, 0);
    }
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    MSG local;
    if (!msg)
        msg = &local;
    EnsureSettings();
    for (;;) {
        BeginIteration();
        if (TakeMessage(msg, hwnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitForWork();
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    MSG local;
    if (!msg)
        msg = &local;
    EnsureSettings();
    BeginIteration();
    return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE
                                                                                      : FALSE;
}

BOOL WaitMessage(void)
{
    EnsureSettings();
    FlushPresents();
    while (!HasWork())
        WaitForWork();
    return TRUE;
}
