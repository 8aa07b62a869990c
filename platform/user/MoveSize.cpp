// The move and size loops. While one runs, the window has the capture and the pointer is
// grabbed; an outline follows the pointer; paints, timers and posted messages go on as usual.
// The window learns of the drag only at its end, through one MoveWindow.
#include "MoveSize.h"

#include "DragOutline.h"
#include "NonClient.h"
#include "Window.h"

namespace win16::wm {

namespace {

bool inLoop = false;

bool IsMouse(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}

bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

IRect Track(const IRect& start, INT16 hit, int dx, int dy, int minW, int minH)
{
    IRect r = start;
    if (hit == HTCAPTION)
        return start.offset(dx, dy);
    bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (left)
        r.left = std::min(start.left + dx, start.right - minW);
    if (right)
        r.right = std::max(start.right + dx, start.left + minW);
    if (top)
        r.top = std::min(start.top + dy, start.bottom - minH);
    if (bottom)
        r.bottom = std::max(start.bottom + dy, start.top + minH);
    return r;
}

}  // namespace

bool InMoveSizeLoop()
{
    return inLoop;
}

void RunMoveSizeLoop(HWND hwnd, INT16 hit)
{
    Window* w = Find(hwnd);
    if (!w || inLoop || !(hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)))
        return;
    const IRect start = ScreenRect(w);
    DWORD pos = GetMessagePos();
    const POINT origin{INT16(LOWORD(pos)), INT16(HIWORD(pos))};
    int minW = 1, minH = 1;
    if (HasCaption(w)) {
        minW = GetSystemMetrics(SM_CXMINTRACK);
        minH = GetSystemMetrics(SM_CYMINTRACK);
    } else if (HasFrame(w)) {
        FrameInsets f = FrameInsetsOf(w);
        minW = f.left + f.right + 1;
        minH = f.top + f.bottom + 1;
    }
    FrameInsets f = FrameInsetsOf(w);
    int thickness = hit == HTCAPTION && f.left == 0 ? GetSystemMetrics(SM_CXFRAME) - 1
                                                     : std::max(f.left, 3);
    DragOutline outline(thickness);
    IRect current = start;
    outline.Show(current);
    SetCapture(hwnd);
    inLoop = true;

    bool done = false, cancelled = false;
    while (!done) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(INT16(msg.wParam));
            cancelled = true;
            break;
        }
        if (!IsWindow(hwnd) || GetCapture() != hwnd) {
            cancelled = true;
            break;
        }
        if (IsMouse(msg.message)) {
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
                current = Track(start, hit, msg.pt.x - origin.x, msg.pt.y - origin.y, minW, minH);
                outline.Show(current);
            }
            if (msg.message == WM_LBUTTONUP)
                done = true;
            continue;
        }
        if (IsKey(msg.message)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                cancelled = true;
                done = true;
            } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
                done = true;
            }
            continue;
        }
        DispatchMessage(&msg);
    }

    inLoop = false;
    outline.Hide();
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (cancelled || !(w = Find(hwnd)) || current == start)
        return;
    POINT o = ParentClientOrigin(w);
    MoveWindow(hwnd, INT16(current.left - o.x), INT16(current.top - o.y),
               INT16(current.right - current.left), INT16(current.bottom - current.top), TRUE);
}

}  // namespace win16::wm
