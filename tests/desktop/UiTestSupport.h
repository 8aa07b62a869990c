// What the tests of the user-interface pieces share: a window class whose procedure records the
// messages it gets (and may hand them to a hook first), and helpers to find pixels on screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/windows.h"
#include "platform/common/Program.h"
#include "support/TestDesktop.h"

namespace uitest {

inline std::vector<MSG>& Log()
{
    static std::vector<MSG> log;
    return log;
}

// Runs before the default processing; true means the message was handled (result in *result).
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline Hook& CurrentHook()
{
    static Hook hook;
    return hook;
}

inline LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    Log().push_back(m);
    LRESULT result = 0;
    if (CurrentHook() && CurrentHook()(hwnd, msg, w, l, &result))
        return result;
    return DefWindowProc(hwnd, msg, w, l);
}

inline HINSTANCE Instance()
{
    return win16::Program().hInstance;
}

inline HWND CreateRecorder(const char* title, DWORD style, int x, int y, int w, int h,
                           HWND parent = 0)
{
    WNDCLASS wc{};
    if (!GetClassInfo(Instance(), "UiRecorder", &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "UiRecorder";
        RegisterClass(&wc);
    }
    return CreateWindow("UiRecorder", title, style, INT16(x), INT16(y), INT16(w), INT16(h), parent,
                        0, Instance(), nullptr);
}

inline std::vector<MSG> Logged(UINT msg, HWND hwnd = 0)
{
    std::vector<MSG> out;
    for (const MSG& m : Log())
        if (m.message == msg && (!hwnd || m.hwnd == hwnd))
            out.push_back(m);
    return out;
}

inline std::vector<UINT> Commands(HWND hwnd)
{
    std::vector<UINT> ids;
    for (const MSG& m : Logged(WM_COMMAND, hwnd))
        ids.push_back(m.wParam);
    return ids;
}

inline POINT Center(const RECT& r)
{
    return POINT{INT16((r.left + r.right) / 2), INT16((r.top + r.bottom) / 2)};
}

inline RECT ScreenRectOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// Pixels of exactly this colour inside a screen rectangle.
inline int CountColor(TestDesktop& desk, const RECT& r, uint32_t rgb)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += desk.Pixel(x, y) == rgb;
    return n;
}

// A picture for a person to look at, in the test's temp folder (which goes with the test), and
// in $UI_SCREENSHOT_DIR as well when that is set.
inline void Picture(TestDesktop& desk, const char* name)
{
    std::string path = desk.TempDir() + "/" + name;
    desk.Screenshot(path);
    std::printf("screenshot: %s\n", path.c_str());
    if (const char* keep = std::getenv("UI_SCREENSHOT_DIR")) {
        std::string kept = std::string(keep) + "/" + name;
        desk.Screenshot(kept);
        std::printf("screenshot kept: %s\n", kept.c_str());
    }
}

}  // namespace uitest
