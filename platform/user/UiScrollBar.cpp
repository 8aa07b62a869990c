#include "UiScrollBar.h"

#include <algorithm>

#include "UiDraw.h"

namespace win16::user {
namespace {

int BoxSize(const ScrollBar& bar)
{
    int across = bar.vertical ? bar.rect.right - bar.rect.left : bar.rect.bottom - bar.rect.top;
    int along = bar.vertical ? bar.rect.bottom - bar.rect.top : bar.rect.right - bar.rect.left;
    return std::max(0, std::min(across, along / 2));
}

RECT Box(const ScrollBar& bar, bool first)
{
    int s = BoxSize(bar);
    const RECT& r = bar.rect;
    if (bar.vertical)
        return first ? RECT{r.left, r.top, r.right, INT16(r.top + s)}
                     : RECT{r.left, INT16(r.bottom - s), r.right, r.bottom};
    return first ? RECT{r.left, r.top, INT16(r.left + s), r.bottom}
                 : RECT{INT16(r.right - s), r.top, r.right, r.bottom};
}

void RaisedBox(HDC hdc, const RECT& r)
{
    FillSolid(hdc, r, GetSysColor(COLOR_BTNFACE));
    FrameSolid(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    RECT in = r;
    InflateRect(&in, -1, -1);
    if (in.right <= in.left || in.bottom <= in.top)
        return;
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    DrawLine(hdc, in.left, in.top, in.right, in.top, light);
    DrawLine(hdc, in.left, in.top, in.left, in.bottom, light);
    DrawLine(hdc, in.left, in.bottom - 1, in.right, in.bottom - 1, shadow);
    DrawLine(hdc, in.right - 1, in.top, in.right - 1, in.bottom, shadow);
    DrawLine(hdc, in.left + 1, in.bottom - 2, in.right - 1, in.bottom - 2, shadow);
    DrawLine(hdc, in.right - 2, in.top + 1, in.right - 2, in.bottom - 1, shadow);
}

// A solid triangle pointing up, down, left or right, centred in r.
void Arrow(HDC hdc, const RECT& r, bool vertical, bool first, COLORREF color)
{
    int cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2 - 1;
    for (int i = 0; i < 4; ++i) {
        int half = first ? i : 3 - i;
        if (vertical) {
            int y = cy - 2 + i;
            DrawLine(hdc, cx - half, y, cx + half + 1, y, color);
        } else {
            int x = cx - 2 + i;
            DrawLine(hdc, x, cy - half, x, cy + half + 1, color);
        }
    }
}

}  // namespace

RECT ScrollThumbRect(const ScrollBar& bar)
{
    int s = BoxSize(bar);
    const RECT& r = bar.rect;
    int start = (bar.vertical ? r.top : r.left) + s - 1;
    int end = (bar.vertical ? r.bottom : r.right) - s + 1;
    int room = end - start - s;
    if (bar.maxPos <= 0 || room < 0)
        return RECT{0, 0, 0, 0};
    int at = start + int(long(room) * std::clamp(bar.pos, 0, bar.maxPos) / bar.maxPos);
    if (bar.vertical)
        return RECT{r.left, INT16(at), r.right, INT16(at + s)};
    return RECT{INT16(at), r.top, INT16(at + s), r.bottom};
}

void DrawScrollBar(HDC hdc, const ScrollBar& bar, bool enabled)
{
    if (IsRectEmpty(&bar.rect))
        return;
    FillSolid(hdc, bar.rect, GetSysColor(COLOR_SCROLLBAR));
    FrameSolid(hdc, bar.rect, GetSysColor(COLOR_WINDOWFRAME));
    const bool active = enabled && bar.maxPos > 0;
    COLORREF ink = GetSysColor(active ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (bool first : {true, false}) {
        RECT b = Box(bar, first);
        RaisedBox(hdc, b);
        Arrow(hdc, b, bar.vertical, first, ink);
    }
    if (active) {
        RECT thumb = ScrollThumbRect(bar);
        if (!IsRectEmpty(&thumb))
            RaisedBox(hdc, thumb);
    }
}

ScrollPart HitScrollBar(const ScrollBar& bar, POINT pt)
{
    if (!PtInRect(&bar.rect, pt))
        return ScrollPart::None;
    RECT up = Box(bar, true), down = Box(bar, false);
    if (PtInRect(&up, pt))
        return ScrollPart::LineUp;
    if (PtInRect(&down, pt))
        return ScrollPart::LineDown;
    if (bar.maxPos <= 0)
        return ScrollPart::None;
    RECT thumb = ScrollThumbRect(bar);
    if (PtInRect(&thumb, pt))
        return ScrollPart::Thumb;
    int along = bar.vertical ? pt.y : pt.x;
    int thumbStart = bar.vertical ? thumb.top : thumb.left;
    return along < thumbStart ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int ScrollPosAt(const ScrollBar& bar, int along)
{
    int s = BoxSize(bar);
    const RECT& r = bar.rect;
    int start = (bar.vertical ? r.top : r.left) + s - 1;
    int end = (bar.vertical ? r.bottom : r.right) - s + 1;
    int room = end - start - s;
    if (bar.maxPos <= 0 || room <= 0)
        return 0;
    int offset = along - start - s / 2;
    return std::clamp(int((long(offset) * bar.maxPos + room / 2) / room), 0, bar.maxPos);
}

}  // namespace win16::user
