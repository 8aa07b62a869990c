// The window procedure of every class the framework registers, and the registration of classes
// by their attributes.
#include <cstdio>
#include <map>
#include <string>

#include "CurrentMessage.h"
#include "HandleMaps.h"
#include "afxwin.h"

using namespace win16::framework;

namespace {

// A window whose object was not found lately, or that has none attached yet: the window
// being created claims it at its first message.
[[gnu::noinline]] LRESULT ProcOfOtherWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    CWnd* wnd = PermanentWindow(hwnd);
    if (!wnd)
        wnd = ClaimWindowBeingCreated(hwnd);
    if (!wnd)
        return ::DefWindowProc(hwnd, msg, w, l);  // a window of a framework class without an object
    return CallWindowProcOf(wnd, hwnd, msg, w, l);
}

}  // namespace

LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (CWnd* wnd = RecentPermanentWindow(hwnd)) [[likely]]
        return CallWindowProcOf(wnd, hwnd, msg, w, l);
    return ProcOfOtherWindow(hwnd, msg, w, l);
}

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Keys are never removed, so the names handed out stay valid for the program's life.
    static auto* registered = new std::map<std::string, bool>;
    char name[64];
    std::snprintf(name, sizeof name, "Afx:%x:%x:%x:%x", classStyle, cursor, background, icon);
    auto it = registered->emplace(name, false).first;
    if (!it->second) {
        HINSTANCE instance = AfxGetInstanceHandle();
        WNDCLASS wc{};
        if (::GetClassInfo(instance, name, &wc)) {
            it->second = true;
        } else {
            wc.style = classStyle;
            wc.lpfnWndProc = AfxWndProc;
            wc.hInstance = instance;
            wc.hIcon = icon;
            wc.hCursor = cursor;
            wc.hbrBackground = background;
            wc.lpszClassName = it->first.c_str();
            // A failed registration is tried again on the next call; the caller learns of it
            // when it creates a window of the class.
            it->second = ::RegisterClass(&wc) != 0;
        }
    }
    return it->first.c_str();
}
