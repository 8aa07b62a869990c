// The bar draws its own frame and caption strip: a black outline, the border-coloured frame, a
// window-frame line around the button face, the caption-coloured strip with the centred title,
// the menu box at its left end and the drop box at its right end.
#include "bar/app/BarWnd.h"

// Loads bitmap `id`, selects it into `memory` and stretches it to the size x size square at
// (x, y). Returns the bitmap (the caller deletes it) and the memory context's previous bitmap.
static HBITMAP StretchBitmap(HDC hdc, HDC memory, UINT id, INT16 x, INT16 y, INT16 size, HGDIOBJ* previous)
{
    HBITMAP bitmap = ::LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(id));
    if (!bitmap)
        return 0;
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    if (!*previous)
        *previous = old;
    ::SetStretchBltMode(hdc, BLACKONWHITE);
    ::StretchBlt(hdc, x, y, size, size, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    return bitmap;
}

void CBarWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);

    char title[128];
    INT16 length = (INT16)::GetWindowTextLength(m_hWnd);
    if (length > (INT16)sizeof title - 1)
        length = (INT16)sizeof title - 1;
    ::GetWindowText(m_hWnd, title, (INT16)(length + 1));

    ::SetBkMode(hdc, TRANSPARENT);
    // Measured in the context's default font: the caption font is selected only to draw.
    INT16 w = (INT16)LOWORD(::GetTextExtent(hdc, title, length));

    BOOL active = ::GetActiveWindow() == m_hWnd;
    HBRUSH caption = ::CreateSolidBrush(::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    HBRUSH border = ::CreateSolidBrush(::GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    ::SetTextColor(hdc, ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));

    CRect client;
    GetClientRect(&client);
    INT16 W = client.right;
    INT16 H = client.bottom;
    INT16 f = m_nFrameWidth;
    INT16 s = m_nCaptionHeight;

    CRect outline(0, 0, W, H);
    ::FrameRect(hdc, &outline, (HBRUSH)::GetStockObject(BLACK_BRUSH));

    CRect bands[4] = {
        {1, 1, (INT16)(W - 1), (INT16)(f - 1)},
        {1, (INT16)(H - f + 1), (INT16)(W - 1), (INT16)(H - 1)},
        {1, (INT16)(f - 1), (INT16)(f - 1), (INT16)(H - f + 1)},
        {(INT16)(W - f + 1), (INT16)(f - 1), (INT16)(W - 1), (INT16)(H - f + 1)},
    };
    for (const CRect& band : bands)
        ::FillRect(hdc, &band, border);
    ::DeleteObject(border);

    HPEN framePen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWFRAME));
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldPen = ::SelectObject(hdc, framePen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, face);
    ::Rectangle(hdc, (INT16)(f - 1), (INT16)(f - 1), (INT16)(W - f + 1), (INT16)(H - f + 1));
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(framePen);
    ::DeleteObject(face);

    INT16 L = (INT16)(s + f);
    INT16 R = (INT16)(W - s - f - 1);
    CRect strip(L, f, R, (INT16)(s + f));
    ::FillRect(hdc, &strip, caption);
    ::DeleteObject(caption);

    if (R - L - 2 * s > w) {
        HGDIOBJ oldFont = ::SelectObject(hdc, m_font.m_hObject);
        ::ExtTextOut(hdc, (INT16)(L + (R - L - w) / 2), (INT16)(f - 1), 0, nullptr, title, (UINT)length, nullptr);
        ::SelectObject(hdc, oldFont);
    }

    HDC memory = ::CreateCompatibleDC(hdc);
    HGDIOBJ original = 0;
    UINT large = s > 12 ? 1 : 0;
    HBITMAP menuBox = StretchBitmap(hdc, memory, 117 + large, f, f, s, &original);
    HBITMAP dropBox = StretchBitmap(hdc, memory, (m_bDropped ? 121 : 119) + large, (INT16)(W - s - f), f, s, &original);
    if (original)
        ::SelectObject(memory, original);
    if (menuBox)
        ::DeleteObject(menuBox);
    if (dropBox)
        ::DeleteObject(dropBox);
    ::DeleteDC(memory);

    HGDIOBJ previous = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    ::MoveTo(hdc, (INT16)(s + f), (INT16)(f - 1));
    ::LineTo(hdc, (INT16)(s + f), (INT16)(s + f - 1));
    ::MoveTo(hdc, R, f);
    ::LineTo(hdc, R, (INT16)(s + f - 1));
    ::MoveTo(hdc, f, (INT16)(s + f - 1));
    ::LineTo(hdc, (INT16)(W - f), (INT16)(s + f - 1));
    ::SelectObject(hdc, previous);

    ::EndPaint(m_hWnd, &ps);
}
