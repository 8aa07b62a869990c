#include "dialogs/Credits.h"

// FIXME: the panel's scrolling credits are still to come; the class exists so that the
// start-up registers its three classes in their order.
LRESULT CreditsFirstMsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL RegisterCreditsClass()
{
    WNDCLASS wc{};
    if (::GetClassInfo(AfxGetInstanceHandle(), "Bitmap", &wc))
        return wc.lpfnWndProc == CreditsFirstMsgProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = CreditsFirstMsgProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)::GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = "Bitmap";
    return ::RegisterClass(&wc) != 0;
}
