// A registered window class. Classes belong to the instance that registered them; a class of
// instance 0 or with CS_GLOBALCLASS serves every instance (the platform's own controls).
#pragma once

#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace win16::wm {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    INT16 clsExtra = 0, wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    LPCSTR menuName = nullptr;  // points into menuText, or an integer resource
    std::string menuText;
    std::vector<uint8_t> extra;
    int windows = 0;  // live windows of the class: such a class cannot be unregistered
};

// The class of that name (or atom, as MAKEINTRESOURCE) for an instance: the instance's own,
// else a global one, else any of that name.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);

}  // namespace win16::wm
