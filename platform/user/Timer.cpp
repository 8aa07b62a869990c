// Timers: each comes due on the backend's clock, and GetMessage turns the earliest due one into
// WM_TIMER once nothing else waits. A timer fires once however late it is taken, then counts its
// interval again from that moment.
#include "Timer.h"

#include <vector>

#include "Input.h"
#include "Window.h"

namespace win16::wm {

namespace {

struct Timer {
    HWND hwnd;
    UINT id;
    UINT interval;
    TIMERPROC proc;
    uint32_t due;
    uint32_t order;
};

std::vector<Timer>& Timers()
{
    static auto* timers = new std::vector<Timer>;
    return *timers;
}

uint32_t nextOrder = 0;

bool Before(const Timer& a, const Timer& b)
{
    int32_t d = int32_t(a.due - b.due);
    return d < 0 || (d == 0 && a.order < b.order);
}

Timer* FindTimer(HWND hwnd, UINT id)
{
    for (Timer& t : Timers())
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

}  // namespace

bool NextTimerDue(uint32_t* due)
{
    const Timer* best = nullptr;
    for (const Timer& t : Timers())
        if (!best || Before(t, *best))
            best = &t;
    if (best && due)
        *due = best->due;
    return best != nullptr;
}

bool TakeTimerMessage(MSG* msg, HWND filter, bool remove)
{
    uint32_t now = CurrentBackend().NowMs();
    Window* f = filter ? Find(filter) : nullptr;
    Timer* best = nullptr;
    for (Timer& t : Timers()) {
        if (int32_t(now - t.due) < 0)
            continue;
        if (filter && t.hwnd != filter && !(f && Find(t.hwnd) && IsDescendant(f, Find(t.hwnd))))
            continue;
        if (!best || Before(t, *best))
            best = &t;
    }
    if (!best)
        return false;
    MSG m{};
    m.hwnd = best->hwnd;
    m.message = WM_TIMER;
    m.wParam = best->id;
    m.lParam = best->proc ? PtrToLParam(reinterpret_cast<const void*>(best->proc), true) : 0;
    m.time = now;
    m.pt = CursorPosition();
    *msg = m;
    if (remove) {
        best->due = now + best->interval;
        best->order = nextOrder++;
    }
    return true;
}

void KillWindowTimers(HWND hwnd)
{
    auto& v = Timers();
    for (auto it = v.begin(); it != v.end();)
        it = it->hwnd == hwnd ? v.erase(it) : it + 1;
}

TIMERPROC TimerProcOf(HWND hwnd, UINT id)
{
    Timer* t = FindTimer(hwnd, id);
    return t ? t->proc : nullptr;
}

bool NextTimerDueForTest(uint32_t* due)
{
    return NextTimerDue(due);
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc)
{
    if (hwnd && (!Find(hwnd) || hwnd == Desktop()->hwnd))
        return 0;
    if (!hwnd) {
        if (!proc)
            return 0;
        // Timers without a window are told apart by ids of their own.
        static UINT nextId = 1;
        while (FindTimer(0, nextId) || nextId == 0)
            nextId++;
        id = nextId++;
    }
    UINT interval = elapseMs ? elapseMs : 1;
    uint32_t due = CurrentBackend().NowMs() + interval;
    if (Timer* t = FindTimer(hwnd, id)) {
        t->interval = interval;
        t->proc = proc;
        t->due = due;
        t->order = nextOrder++;
    } else {
        Timers().push_back(Timer{hwnd, id, interval, proc, due, nextOrder++});
    }
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id)
{
    auto& v = Timers();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            v.erase(it);
            return TRUE;
        }
    return FALSE;
}
