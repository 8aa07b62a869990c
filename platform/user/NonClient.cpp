// Frames and captions in the Windows 3.1 look: a sizing frame (black lines around a band of the
// border colour, notched at the corners), a dialog frame (a band of the caption colour), a thin
// border; the caption with the system-menu box, the minimize and maximize boxes and the title.
#include "NonClient.h"

#include <strings.h>

#include "Metrics.h"
#include "Paint.h"
#include <algorithm>

namespace win16::wm {

namespace {

enum class FrameKind { None, Border, Dialog, Thick };

FrameKind KindOf(const Window* w)
{
    if (w->style & WS_THICKFRAME)
        return FrameKind::Thick;
    // The class name is looked at only for the style that needs it (most windows lack it).
    bool dialogModal = (w->style & DS_MODALFRAME) && w->cls &&
                       strcasecmp(w->cls->name.c_str(), "#32770") == 0;
    if ((w->exStyle & WS_EX_DLGMODALFRAME) || dialogModal ||
        ((w->style & WS_DLGFRAME) && !(w->style & WS_BORDER)))
        return FrameKind::Dialog;
    if (w->style & WS_BORDER)
        return FrameKind::Border;
    return FrameKind::None;
}

int BandWidth(FrameKind k)
{
    switch (k) {
    case FrameKind::Thick: return GetSystemMetrics(SM_CXFRAME);
    case FrameKind::Dialog: return GetSystemMetrics(SM_CXDLGFRAME);
    case FrameKind::Border: return GetSystemMetrics(SM_CXBORDER);
    default: return 0;
    }
}

void Fill(HDC dc, int l, int t, int r, int b, INT16 color)
{
    if (r <= l || b <= t)
        return;
    RECT rc{INT16(l), INT16(t), INT16(r), INT16(b)};
    FillRect(dc, &rc, SysColorBrush(color));
}

void Frame(HDC dc, int l, int t, int r, int b, INT16 color)
{
    Fill(dc, l, t, r, t + 1, color);
    Fill(dc, l, b - 1, r, b, color);
    Fill(dc, l, t, l + 1, b, color);
    Fill(dc, r - 1, t, r, b, color);
}

// A band of `width` pixels just inside the rectangle.
void Band(HDC dc, int l, int t, int r, int b, int width, INT16 color)
{
    Fill(dc, l, t, r, t + width, color);
    Fill(dc, l, b - width, r, b, color);
    Fill(dc, l, t + width, l + width, b - width, color);
    Fill(dc, r - width, t + width, r, b - width, color);
}

void RaisedBox(HDC dc, int l, int t, int r, int b)
{
    Fill(dc, l, t, r, b, COLOR_BTNFACE);
    Fill(dc, l, t, r - 1, t + 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, l, b - 2, r, b, COLOR_BTNSHADOW);
    Fill(dc, r - 2, t, r, b, COLOR_BTNSHADOW);
}

// A filled triangle pointing up or down, `rows` rows high, centred on (cx, top).
void Triangle(HDC dc, int cx, int top, int rows, bool up)
{
    for (int i = 0; i < rows; i++) {
        int half = up ? i : rows - 1 - i;
        Fill(dc, cx - half, top + i, cx + half + 1, top + i + 1, COLOR_BTNTEXT);
    }
}

void PaintCaption(HDC dc, Window* w, bool active)
{
    IRect cap = CaptionRect(w);
    if (cap.empty())
        return;
    INT16 capColor = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    Fill(dc, cap.left, cap.top, cap.right, cap.bottom, capColor);
    Fill(dc, cap.left, cap.bottom, cap.right, cap.bottom + 1, COLOR_WINDOWFRAME);
    int box = GetSystemMetrics(SM_CXSIZE);
    int textLeft = cap.left, textRight = cap.right;
    if (w->style & WS_SYSMENU) {
        int l = cap.left, t = cap.top, r = l + box, b = cap.bottom;
        Fill(dc, l, t, r, b, COLOR_BTNFACE);
        int barTop = t + (b - t) / 2 - 1;
        Fill(dc, l + 3, barTop, r - 3, barTop + 3, COLOR_WINDOWFRAME);
        Fill(dc, l + 4, barTop + 1, r - 4, barTop + 2, COLOR_BTNHIGHLIGHT);
        Fill(dc, l + 4, barTop + 3, r - 2, barTop + 4, COLOR_BTNSHADOW);
        Fill(dc, r - 3, barTop + 1, r - 2, barTop + 4, COLOR_BTNSHADOW);
        Fill(dc, r, t, r + 1, b, COLOR_WINDOWFRAME);
        textLeft = r + 1;
    }
    int right = cap.right;
    if (w->style & WS_MAXIMIZEBOX) {
        int l = right - box;
        Fill(dc, l - 1, cap.top, l, cap.bottom, COLOR_WINDOWFRAME);
        RaisedBox(dc, l, cap.top, right, cap.bottom);
        int cx = l + box / 2 - 1, mid = cap.top + (cap.bottom - cap.top) / 2;
        if (w->zoomed) {
            Triangle(dc, cx, mid - 5, 4, true);
            Triangle(dc, cx, mid + 1, 4, false);
        } else {
            Triangle(dc, cx, mid - 2, 4, true);
        }
        right = l - 1;
    }
    if (w->style & WS_MINIMIZEBOX) {
        int l = right - box;
        Fill(dc, l - 1, cap.top, l, cap.bottom, COLOR_WINDOWFRAME);
        RaisedBox(dc, l, cap.top, right, cap.bottom);
        int cx = l + box / 2 - 1, mid = cap.top + (cap.bottom - cap.top) / 2;
        Triangle(dc, cx, mid - 2, 4, false);
        right = l - 1;
    }
    textRight = right;
    if (w->text.empty() || textRight <= textLeft)
        return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DWORD ext = GetTextExtent(dc, w->text.c_str(), INT16(w->text.size()));
    int tw = LOWORD(ext);
    int x = textLeft + std::max(0, (textRight - textLeft - tw) / 2);
    int y = cap.top + (cap.bottom - cap.top - tm.tmHeight) / 2;
    RECT clip{INT16(textLeft), INT16(cap.top), INT16(textRight), INT16(cap.bottom)};
    ExtTextOut(dc, INT16(x), INT16(y), ETO_CLIPPED, &clip, w->text.c_str(), UINT(w->text.size()),
               nullptr);
    if (oldFont)
        SelectObject(dc, oldFont);
}

}  // namespace

bool HasFrame(const Window* w)
{
    return !(w->client == w->rect) || KindOf(w) != FrameKind::None;
}

bool HasCaption(const Window* w)
{
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

FrameInsets FrameInsetsOf(const Window* w)
{
    int b = BandWidth(KindOf(w));
    FrameInsets f{b, b, b, b};
    if (HasCaption(w))
        f.top = b + GetSystemMetrics(SM_CYCAPTION) - 1;
    return f;
}

IRect CaptionRect(const Window* w)
{
    if (!HasCaption(w))
        return IRect{};
    int b = BandWidth(KindOf(w));
    int width = w->rect.right - w->rect.left;
    IRect r{b, b, width - b, b + GetSystemMetrics(SM_CYCAPTION) - 2};
    return r.empty() ? IRect{} : r;
}

INT16 DefaultHitTest(Window* w, POINT screen)
{
    IRect r = ScreenRect(w);
    if (!r.contains(screen.x, screen.y))
        return HTNOWHERE;
    if (w->iconic)
        return HTCAPTION;
    if (ScreenClient(w).contains(screen.x, screen.y))
        return HTCLIENT;
    int x = screen.x - r.left, y = screen.y - r.top;
    int width = r.right - r.left, height = r.bottom - r.top;
    FrameKind kind = KindOf(w);
    int b = BandWidth(kind);
    if (kind == FrameKind::Thick && !w->zoomed) {
        int corner = GetSystemMetrics(SM_CYCAPTION) + b;
        bool left = x < b, right = x >= width - b, top = y < b, bottom = y >= height - b;
        if (left || right || top || bottom) {
            bool nearTop = y < corner, nearBottom = y >= height - corner;
            bool nearLeft = x < corner, nearRight = x >= width - corner;
            if ((left && nearTop) || (top && nearLeft))
                return HTTOPLEFT;
            if ((right && nearTop) || (top && nearRight))
                return HTTOPRIGHT;
            if ((left && nearBottom) || (bottom && nearLeft))
                return HTBOTTOMLEFT;
            if ((right && nearBottom) || (bottom && nearRight))
                return HTBOTTOMRIGHT;
            return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
        }
    }
    IRect cap = CaptionRect(w);
    if (!cap.empty() && x >= cap.left && x < cap.right && y >= cap.top && y <= cap.bottom) {
        int box = GetSystemMetrics(SM_CXSIZE);
        if ((w->style & WS_SYSMENU) && x < cap.left + box)
            return HTSYSMENU;
        int right = cap.right;
        if (w->style & WS_MAXIMIZEBOX) {
            if (x >= right - box)
                return HTMAXBUTTON;
            right -= box + 1;
        }
        if ((w->style & WS_MINIMIZEBOX) && x >= right - box && x < right)
            return HTMINBUTTON;
        return HTCAPTION;
    }
    return HTBORDER;
}

void PaintFrame(Window* w)
{
    if (!IsDrawable(w))
        return;
    Window* top = TopLevelOf(w);
    if (!top->surface)
        return;
    Region clip = VisibleRegion(w, false);
    clip.subtract(SurfaceClient(w));
    if (clip.empty())
        return;
    IRect origin = SurfaceRect(w);
    HDC dc = gdi::CreateSurfaceDC(top->surface.get(), origin.left, origin.top, clip, w->hwnd);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    bool active = w->activeFrame;
    FrameKind kind = KindOf(w);
    int b = BandWidth(kind);
    switch (kind) {
    case FrameKind::Thick: {
        Frame(dc, 0, 0, width, height, COLOR_WINDOWFRAME);
        Band(dc, 1, 1, width - 1, height - 1, b - 2,
             active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        Frame(dc, b - 1, b - 1, width - b + 1, height - b + 1, COLOR_WINDOWFRAME);
        // The notches that mark where a drag sizes two edges at once.
        int k = GetSystemMetrics(SM_CYCAPTION) + b;
        if (height > 2 * k) {
            Fill(dc, 0, k, b, k + 1, COLOR_WINDOWFRAME);
            Fill(dc, width - b, k, width, k + 1, COLOR_WINDOWFRAME);
            Fill(dc, 0, height - k - 1, b, height - k, COLOR_WINDOWFRAME);
            Fill(dc, width - b, height - k - 1, width, height - k, COLOR_WINDOWFRAME);
        }
        if (width > 2 * k) {
            Fill(dc, k, 0, k + 1, b, COLOR_WINDOWFRAME);
            Fill(dc, k, height - b, k + 1, height, COLOR_WINDOWFRAME);
            Fill(dc, width - k - 1, 0, width - k, b, COLOR_WINDOWFRAME);
            Fill(dc, width - k - 1, height - b, width - k, height, COLOR_WINDOWFRAME);
        }
        break;
    }
    case FrameKind::Dialog:
        Frame(dc, 0, 0, width, height, COLOR_WINDOWFRAME);
        Band(dc, 1, 1, width - 1, height - 1, b - 2,
             active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Frame(dc, b - 1, b - 1, width - b + 1, height - b + 1, COLOR_WINDOWFRAME);
        break;
    case FrameKind::Border:
        Frame(dc, 0, 0, width, height, COLOR_WINDOWFRAME);
        break;
    case FrameKind::None:
        break;
    }
    PaintCaption(dc, w, active);
    gdi::DestroySurfaceDC(dc);
}

}  // namespace win16::wm
