// The platform's own move and size loops, run for a left press on a caption or a frame.
#pragma once

#include "platform/api/windows.h"

namespace win16::wm {

// hit: HTCAPTION moves; HTLEFT .. HTBOTTOMRIGHT size. Returns when the button goes up or
// Escape cancels; the window gets its new place with one MoveWindow.
void RunMoveSizeLoop(HWND hwnd, INT16 hit);
bool InMoveSizeLoop();

}  // namespace win16::wm
