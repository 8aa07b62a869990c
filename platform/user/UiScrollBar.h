// A scroll bar that a control draws inside its own client area (the list box, the help viewer):
// arrow boxes at both ends, the track, and a square thumb, in the Windows 3.1 look.
// Positions run from 0 to maxPos; maxPos 0 means nothing to scroll.
#pragma once

#include "platform/api/windows.h"

namespace win16::user {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBar {
    RECT rect{};          // where the bar lies, in the control's client coordinates
    bool vertical = true;
    int pos = 0;
    int maxPos = 0;
};

void DrawScrollBar(HDC hdc, const ScrollBar& bar, bool enabled);
ScrollPart HitScrollBar(const ScrollBar& bar, POINT pt);
RECT ScrollThumbRect(const ScrollBar& bar);
// The position that puts the thumb's centre nearest to `along` (y, or x when horizontal).
int ScrollPosAt(const ScrollBar& bar, int along);

}  // namespace win16::user
