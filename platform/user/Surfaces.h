// The host surfaces of top-level windows: made, moved, shown and presented from here.
#pragma once

#include "Window.h"

namespace win16::wm {

void CreateTopSurface(Window* w);
void DestroyTopSurface(Window* w);
// The surface follows the window's rectangle (pixels kept where they still fit).
void SyncSurfaceGeometry(Window* w);
// Shown when the window is visible and not minimized. The host puts a window on the screen
// once its first picture is whole: at the first present after its whole tree has painted.
void SyncSurfaceVisibility(Window* w);
// A top-level whose show the host has not been told of yet is shown now, with what it has
// painted so far: for what the host allows only on a window on the screen (a pointer grab).
void ShowSurfaceNow(Window* w);
void SyncSurfaceTopmost(Window* w);
void SyncSurfaceTitle(Window* w);
void SyncSurfaceDrops(Window* w);
// The picture the host shows for the window in its task lists: the class icon.
void SyncSurfaceIcon(Window* w);
void RaiseTopSurface(Window* w);
// Hands what changed on every surface to the backend; once per message-loop iteration.
void FlushPresents();
// The host lost the pixels of a surface.
void PresentWhole(SurfaceId id);
Window* WindowOfSurface(SurfaceId id);

}  // namespace win16::wm
