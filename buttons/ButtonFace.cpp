// The three-dimensional face of a launch button (and of the icons of the properties dialog).
#include "buttons/LaunchButton.h"

namespace {

// The face's brush and shadow pen, kept from one button to the next: a bar paints dozens of
// faces at a time. Each is made again when the system colour it comes from has changed.
struct FaceTools {
    COLORREF faceColor = 0, shadowColor = 0;
    HBRUSH face = 0;
    HPEN shadow = 0;
};

FaceTools& Tools()
{
    static FaceTools tools;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (!tools.face || tools.faceColor != face) {
        if (tools.face)
            ::DeleteObject(tools.face);
        tools.face = ::CreateSolidBrush(face);
        tools.faceColor = face;
    }
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (!tools.shadow || tools.shadowColor != shadow) {
        if (tools.shadow)
            ::DeleteObject(tools.shadow);
        tools.shadow = ::CreatePen(PS_SOLID, 1, shadow);
        tools.shadowColor = shadow;
    }
    return tools;
}

}  // namespace

void DrawButtonFace(HDC hdc, const RECT& rect, HICON icon, BOOL pressed)
{
    INT16 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const FaceTools& tools = Tools();
    HPEN white = (HPEN)::GetStockObject(WHITE_PEN);
    HPEN penA = pressed ? tools.shadow : white;
    HPEN penB = pressed ? white : tools.shadow;

    HGDIOBJ oldBrush = ::SelectObject(hdc, tools.face);
    HGDIOBJ oldPen = ::SelectObject(hdc, penA);
    ::Rectangle(hdc, l, t, r, b);
    ::SelectObject(hdc, oldBrush);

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

    if (icon) {
        ::SetMapMode(hdc, MM_TEXT);
        ::DrawIcon(hdc, (INT16)(l + 3), (INT16)(t + 3), icon);
    }
}
