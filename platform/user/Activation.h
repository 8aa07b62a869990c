// The active window and the keyboard focus.
#pragma once

#include "platform/api/windows.h"
#include "platform/backend/Backend.h"

namespace win16::wm {

struct Window;

// Makes a top-level window the active one (how: WA_ACTIVE or WA_CLICKACTIVE). fromHost: the
// host activated it already, so it is not asked to.
void ActivateWindow(Window* w, UINT how, bool fromHost = false);
void HostActivated(SurfaceId surface);
void HostDeactivated();
Window* ActiveWindowObject();  // even while the program is inactive
bool ProgramActive();
// The window is about to be hidden or destroyed: activation moves to another window of the
// program, focus and capture leave it.
void PassActivationFrom(Window* w);
void ForgetActivationWindow(Window* w);

HWND FocusWindow();
HWND SetFocusTo(HWND hwnd);

}  // namespace win16::wm
