// Size, position, z-order and visibility of windows.
#pragma once

#include "Window.h"

namespace win16::wm {

// SetWindowPos for the window manager; fromHost: the host moved the surface already.
bool SetWindowPosition(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags,
                       bool fromHost = false);
// The client rectangle from WM_NCCALCSIZE for a window rectangle (parent coordinates).
IRect CalcClientRect(Window* w, const IRect& windowRect);
// Puts a window into its place among its siblings (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling to follow). True when the order changed.
bool PlaceInZOrder(Window* w, HWND after);
// The window and the top-level windows it owns to the top of their band.
void BringToTop(Window* w);

}  // namespace win16::wm
