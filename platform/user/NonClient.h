// The frames and captions the platform draws itself, in the Windows 3.1 look, and the default
// hit test. Windows without WS_BORDER, WS_DLGFRAME or WS_THICKFRAME have none: their client
// area is the whole window.
#pragma once

#include "Window.h"

namespace win16::wm {

struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool HasFrame(const Window* w);
bool HasCaption(const Window* w);
FrameInsets FrameInsetsOf(const Window* w);
// The caption bar, window coordinates (empty without a caption).
IRect CaptionRect(const Window* w);
// The answer of DefWindowProc to WM_NCHITTEST.
INT16 DefaultHitTest(Window* w, POINT screen);
// DefWindowProc's WM_NCPAINT.
void PaintFrame(Window* w);

}  // namespace win16::wm
