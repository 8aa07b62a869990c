// The three-dimensional face of a launch button (and of the icons of the properties dialog).
#include "buttons/LaunchButton.h"

void DrawButtonFace(HDC hdc, const RECT& rect, HICON icon, BOOL pressed)
{
    INT16 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN penA = pressed ? shadow : white;
    HPEN penB = pressed ? white : shadow;

    HGDIOBJ oldBrush = ::SelectObject(hdc, face);
    HGDIOBJ oldPen = ::SelectObject(hdc, penA);
    ::Rectangle(hdc, l, t, r, b);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(face);

    ::MoveTo(hdc, (INT16)(l + 1), (INT16)(b - 2));
    ::LineTo(hdc, (INT16)(l + 1), (INT16)(t + 1));
    ::LineTo(hdc, (INT16)(r - 1), (INT16)(t + 1));

    ::SelectObject(hdc, penB);
    ::MoveTo(hdc, l, (INT16)(b - 1));
    ::LineTo(hdc, (INT16)(r - 1), (INT16)(b - 1));
    ::LineTo(hdc, (INT16)(r - 1), t);
    ::MoveTo(hdc, (INT16)(l + 1), (INT16)(b - 2));
    ::LineTo(hdc, (INT16)(r - 2), (INT16)(b - 2));
    ::LineTo(hdc, (INT16)(r - 2), (INT16)(t + 1));

    ::SelectObject(hdc, oldPen);
    ::DeleteObject(white);
    ::DeleteObject(shadow);

    if (icon) {
        ::SetMapMode(hdc, MM_TEXT);
        ::DrawIcon(hdc, (INT16)(l + 3), (INT16)(t + 3), icon);
    }
}
