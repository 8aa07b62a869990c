// What the framework tests share: the test desktop and a plain window
// class whose procedure records every message it is given (the "super" procedure of
// subclassed windows, and the default of windows without an object).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/afxwin.h"
#include "support/TestDesktop.h"

inline std::vector<MSG>& RecordedMessages()
{
    static std::vector<MSG> messages;
    return messages;
}

inline LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    RecordedMessages().push_back(m);
    return ::DefWindowProc(hwnd, msg, w, l);
}

inline std::vector<MSG> RecordedOf(UINT msg)
{
    std::vector<MSG> out;
    for (const MSG& m : RecordedMessages())
        if (m.message == msg)
            out.push_back(m);
    return out;
}

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kRecorderClass;
        ::RegisterClass(&wc);
        RecordedMessages().clear();
    }

    HWND CreatePlainWindow(DWORD style = WS_POPUP, HWND parent = 0)
    {
        return ::CreateWindow(kRecorderClass, "", style, 0, 0, 100, 80, parent, 0,
                              AfxGetInstanceHandle(), nullptr);
    }

    static constexpr const char* kRecorderClass = "FwRecorder";

    TestDesktop desk;
};
