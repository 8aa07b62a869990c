#include "Region.h"

#include <cstddef>

namespace win16 {

IRect Region::bounds() const
{
    IRect b;
    for (const IRect& r : rects_)
        b = b.unite(r);
    return b;
}

bool Region::contains(int x, int y) const
{
    for (const IRect& r : rects_)
        if (r.contains(x, y))
            return true;
    return false;
}

// Cuts `a` minus `b` into at most four rectangles.
static void SubtractRect(const IRect& a, const IRect& b, std::vector<IRect>& out)
{
    IRect i = a.intersect(b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top)
        out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom)
        out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left)
        out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right)
        out.push_back({i.right, i.top, a.right, i.bottom});
}

// Whether r overlaps any rectangle of the region.
static bool Touches(const std::vector<IRect>& rects, const IRect& r)
{
    for (const IRect& have : rects)
        if (!have.intersect(r).empty())
            return true;
    return false;
}

void Region::add(const IRect& r)
{
    if (r.empty())
        return;
    // Most additions (a region made of one rectangle, a window's update area) overlap nothing:
    // no pieces to cut then.
    if (!Touches(rects_, r)) {
        rects_.push_back(r);
        return;
    }
    // Keep the rectangles disjoint: add only the parts of r not yet covered.
    std::vector<IRect> pieces{r};
    for (const IRect& have : rects_) {
        std::vector<IRect> next;
        for (const IRect& p : pieces)
            SubtractRect(p, have, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& r)
{
    for (const IRect& x : r.rects_)
        add(x);
}

void Region::subtract(const IRect& r)
{
    if (r.empty())
        return;
    // Most subtractions (a sibling elsewhere in the window) touch nothing: no new vector then.
    if (!Touches(rects_, r))
        return;
    std::vector<IRect> next;
    next.reserve(rects_.size() + 4);
    for (const IRect& have : rects_)
        SubtractRect(have, r, next);
    rects_.swap(next);
}

void Region::subtract(const Region& r)
{
    for (const IRect& x : r.rects_)
        subtract(x);
}

void Region::intersect(const IRect& r)
{
    // In place: each rectangle only shrinks or goes.
    size_t kept = 0;
    for (const IRect& have : rects_) {
        IRect i = have.intersect(r);
        if (!i.empty())
            rects_[kept++] = i;
    }
    rects_.resize(kept);
}

void Region::intersect(const Region& r)
{
    if (r.rects_.size() == 1) {
        intersect(r.rects_[0]);
        return;
    }
    std::vector<IRect> next;
    for (const IRect& have : rects_)
        for (const IRect& o : r.rects_) {
            IRect i = have.intersect(o);
            if (!i.empty())
                next.push_back(i);
        }
    rects_.swap(next);
}

void Region::offset(int dx, int dy)
{
    for (IRect& r : rects_)
        r = r.offset(dx, dy);
}

}  // namespace win16
