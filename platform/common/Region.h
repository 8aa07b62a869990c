// A set of pixels as disjoint half-open rectangles: the update regions, visible regions and clip
// regions of the window manager and of GDI. Small sets (a handful of rectangles) are the norm.
#pragma once

#include <vector>

namespace win16 {

struct IRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    IRect intersect(const IRect& o) const;
    IRect unite(const IRect& o) const;  // bounding box
    IRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const IRect& o) const = default;
};

// Inline: clipping calls these for every span and every window.
inline IRect IRect::intersect(const IRect& o) const
{
    IRect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
            right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    if (r.empty())
        return {};
    return r;
}

inline IRect IRect::unite(const IRect& o) const
{
    if (empty())
        return o;
    if (o.empty())
        return *this;
    return {left < o.left ? left : o.left, top < o.top ? top : o.top,
            right > o.right ? right : o.right, bottom > o.bottom ? bottom : o.bottom};
}

class Region {
public:
    Region() = default;
    explicit Region(const IRect& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    const std::vector<IRect>& rects() const { return rects_; }
    IRect bounds() const;
    bool contains(int x, int y) const;

    void clear() { rects_.clear(); }
    void add(const IRect& r);        // union with a rectangle
    void add(const Region& r);
    void subtract(const IRect& r);
    void subtract(const Region& r);
    // Minus the union of `holes` (which may overlap), in one sweep over each rectangle: the
    // children of a window cut out of its visible region together, and the pieces left come
    // out as whole horizontal bands rather than as the splinters of one cut after another.
    void subtract(const std::vector<IRect>& holes);
    void intersect(const IRect& r);
    void intersect(const Region& r);
    void offset(int dx, int dy);

private:
    std::vector<IRect> rects_;  // disjoint, none empty
};

}  // namespace win16
