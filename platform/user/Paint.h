// Update regions and what a window may draw on: the window manager's side of painting.
#pragma once

#include "Window.h"

namespace win16::wm {

// Where a window's pixels show on its top-level surface (surface coordinates): inside every
// ancestor's client area, outside the siblings above it and above each ancestor where that
// window has WS_CLIPSIBLINGS, and outside its own children when it has WS_CLIPCHILDREN. Empty
// when the window is not drawable.
Region VisibleRegion(const Window* w, bool clientOnly);

// Adds to a window's update region (client coordinates; null = the whole client area). The
// children under it share the invalidation unless the window clips its children.
void InvalidateWindow(Window* w, const Region* clientRgn, bool erase, bool allChildren = false);
void ValidateWindow(Window* w, const Region* clientRgn);
// The frame of a window with a non-client area needs painting.
void InvalidateFrame(Window* w);
// Pixels of `area` (surface coordinates) are lost: every window of root's subtree that shows
// there repaints that part, background included, and so do the siblings above root that its
// painting may cover (where it does not clip them).
void ExposeSubtree(Window* root, const Region& area);
// The window is hidden or destroyed: it needs no painting any more.
void ForgetUpdate(Window* w);

bool NeedsPaint(const Window* w);
// The first window that needs painting: top-level windows in z-order, parents before children,
// siblings from the bottom of the z-order up.
Window* FindWindowToPaint(HWND filter);
// WM_PAINT now to the window and then to each child that needs it (UpdateWindow).
void PaintNow(HWND hwnd);
// WM_NCPAINT when the frame is due.
void PaintFrameIfDue(Window* w);

}  // namespace win16::wm
