// Cursors: the standard shapes as the platform's own artwork, and those of the program's
// resources.
#pragma once

#include "platform/api/windows.h"
#include "platform/backend/Backend.h"

namespace win16::wm {

const CursorImage* CursorImageOf(HCURSOR cursor);
// The pointer is now over this surface (0: none of ours); the cursor shape goes with it.
void CursorEntersSurface(SurfaceId surface);
HCURSOR CurrentCursor();
// The standard cursor for a hit-test code outside the client area (arrow, size arrows).
HCURSOR CursorForHitTest(INT16 hit);

}  // namespace win16::wm
