#include "DragOutline.h"

#include <algorithm>

namespace win16::wm {

DragOutline::~DragOutline()
{
    Hide();
}

void DragOutline::Place(int side, const IRect& r)
{
    Backend& b = CurrentBackend();
    int w = std::max(r.right - r.left, 1), h = std::max(r.bottom - r.top, 1);
    bool fresh = false;
    if (!surfaces_[side]) {
        SurfaceDesc d;
        d.x = r.left;
        d.y = r.top;
        d.width = w;
        d.height = h;
        d.kind = SurfaceKind::Tooltip;
        d.topmost = true;
        d.className = "#drag";
        surfaces_[side] = b.CreateSurface(d);
        fresh = true;
    } else if (places_[side] == r) {
        return;
    } else {
        b.ConfigureSurface(surfaces_[side], r.left, r.top, w, h);
    }
    places_[side] = r;
    // The half-tone follows the screen's pixel grid, so it does not crawl as it moves.
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[size_t(y) * w + x] = ((r.left + x + r.top + y) & 1) ? 0x00000000 : 0x00808080;
    Backend::Rect all{0, 0, w, h};
    b.Present(surfaces_[side], px.data(), w, h, w, &all, 1);
    if (fresh)
        b.ShowSurface(surfaces_[side], true);
}

void DragOutline::Show(const IRect& r)
{
    int t = thickness_;
    int w = r.right - r.left, h = r.bottom - r.top;
    int tt = std::min(t, std::max(h / 2, 1)), tl = std::min(t, std::max(w / 2, 1));
    Place(0, IRect{r.left, r.top, r.right, r.top + tt});
    Place(1, IRect{r.left, r.bottom - tt, r.right, r.bottom});
    Place(2, IRect{r.left, r.top + tt, r.left + tl, std::max(r.bottom - tt, r.top + tt + 1)});
    Place(3, IRect{r.right - tl, r.top + tt, r.right, std::max(r.bottom - tt, r.top + tt + 1)});
    shown_ = true;
}

void DragOutline::Hide()
{
    for (SurfaceId& s : surfaces_)
        if (s) {
            CurrentBackend().DestroySurface(s);
            s = 0;
        }
    shown_ = false;
}

}  // namespace win16::wm
