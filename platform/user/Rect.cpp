// The rectangle helpers. Rectangles are half-open: right and bottom lie outside.
#include <algorithm>

#include "platform/api/windows.h"

void SetRect(LPRECT r, INT16 left, INT16 top, INT16 right, INT16 bottom)
{
    if (r)
        *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT r)
{
    if (r)
        *r = RECT{0, 0, 0, 0};
}

void CopyRect(LPRECT dst, LPCRECT src)
{
    if (dst && src)
        *dst = *src;
}

void InflateRect(LPRECT r, INT16 dx, INT16 dy)
{
    if (!r)
        return;
    r->left = INT16(r->left - dx);
    r->top = INT16(r->top - dy);
    r->right = INT16(r->right + dx);
    r->bottom = INT16(r->bottom + dy);
}

void OffsetRect(LPRECT r, INT16 dx, INT16 dy)
{
    if (!r)
        return;
    r->left = INT16(r->left + dx);
    r->top = INT16(r->top + dy);
    r->right = INT16(r->right + dx);
    r->bottom = INT16(r->bottom + dy);
}

BOOL IsRectEmpty(LPCRECT r)
{
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL PtInRect(LPCRECT r, POINT pt)
{
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
