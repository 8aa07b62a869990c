// Sending, posting and dispatching messages.
#include <deque>

#include "Input.h"
#include "Queue.h"
#include "Timer.h"
#include "Window.h"

namespace win16::wm {

namespace {

struct QueueState {
    std::deque<MSG> posted;
    bool quit = false;
    INT16 quitCode = 0;
    MSG last{};  // the message most recently taken: GetMessagePos, GetMessageTime
};

QueueState& Q()
{
    static auto* q = new QueueState;
    return *q;
}

constexpr HWND kBroadcast = 0xFFFF;

}  // namespace

void PostToQueue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = CurrentBackend().NowMs();
    m.pt = CursorPosition();
    Q().posted.push_back(m);
}

void PurgeQueue(HWND hwnd)
{
    auto& p = Q().posted;
    for (auto it = p.begin(); it != p.end();)
        it = it->hwnd == hwnd ? p.erase(it) : it + 1;
}

bool HasPostedMessages()
{
    return !Q().posted.empty() || Q().quit;
}

bool TakePostedMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    auto& p = Q().posted;
    for (auto it = p.begin(); it != p.end(); ++it)
        if (MatchesFilter(*it, filter, first, last)) {
            *msg = *it;
            if (remove)
                p.erase(it);
            return true;
        }
    QueueState& q = Q();
    if (q.quit && (first == 0 && last == 0 ? true : (first <= WM_QUIT && WM_QUIT <= last))) {
        MSG m{};
        m.message = WM_QUIT;
        m.wParam = WPARAM(q.quitCode);
        m.time = CurrentBackend().NowMs();
        m.pt = CursorPosition();
        *msg = m;
        if (remove)
            q.quit = false;
        return true;
    }
    return false;
}

void SetMessageState(const MSG& msg)
{
    Q().last = msg;
}

bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last)
{
    if ((first || last) && (msg.message < first || msg.message > last))
        return false;
    if (!filter || msg.hwnd == filter)
        return true;
    Window* f = Find(filter);
    Window* w = Find(msg.hwnd);
    return f && w && IsDescendant(f, w);
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == kBroadcast) {
        for (HWND t : TopLevelWindows())
            if (Window* w = Find(t))
                Send(w, msg, wParam, lParam);
        return 0;
    }
    Window* w = Find(hwnd);
    return w ? Send(w, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == kBroadcast) {
        for (HWND t : TopLevelWindows())
            PostToQueue(t, msg, wParam, lParam);
        return TRUE;
    }
    if (hwnd && (!Find(hwnd) || hwnd == Desktop()->hwnd))
        return FALSE;
    PostToQueue(hwnd, msg, wParam, lParam);
    return TRUE;
}

BOOL PostAppMessage(HTASK, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // One task per process: every task handle names this program's queue.
    PostToQueue(0, msg, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(INT16 exitCode)
{
    Q().quit = true;
    Q().quitCode = exitCode;
}

LONG DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        if (TIMERPROC proc = TimerProcOf(msg->hwnd, msg->wParam)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, CurrentBackend().NowMs());
            return 0;
        }
    }
    Window* w = Find(msg->hwnd);
    if (!w || w == Desktop())
        return 0;
    return Send(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessagePos(void)
{
    const MSG& m = Q().last;
    return DWORD(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime(void)
{
    return LONG(Q().last.time);
}

BOOL InSendMessage(void)
{
    // Every message a program of the platform sends stays in its own task.
    return FALSE;
}
