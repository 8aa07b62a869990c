// Host input turned into the program's mouse and keyboard messages: routing by hit test,
// capture, double clicks, key state, mouse activation, cursor shapes and drops.
#pragma once

#include "platform/api/windows.h"
#include "platform/backend/Backend.h"

namespace win16::wm {

struct Window;

void QueueHostEvent(HostEvent ev);
bool HasHostEvents();
// The next input message (converting host events as needed); false when none is waiting.
bool TakeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
POINT CursorPosition();
// The window, or one of its descendants, goes away: capture and click memory forget it.
void ForgetInputWindow(Window* w);
HWND CaptureWindow();
// The last press is no longer the first half of a double click: a modal loop took what followed
// it (a menu closed by a choice or a key), so the next press starts a new click.
void ForgetLastClick();
// The deepest visible, enabled window under a screen point (HTTRANSPARENT windows skipped),
// with its hit-test code. `within`: the top-level window the host says the point is in (the
// host knows the stacking among other programs' windows; the window manager does not).
Window* WindowAtPoint(POINT screen, INT16* hit, Window* within = nullptr);

}  // namespace win16::wm
