#include "Region.h"

#include <algorithm>
#include <cstddef>
#include <utility>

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

// `a` minus the holes that touch it, band by band from the top: the edges of the holes cut
// `a` into horizontal bands, each band keeps the gaps between the holes that span it, and a
// band whose gaps are those of the band above lengthens that band's rectangles instead.
static void SubtractHoles(const IRect& a, const std::vector<IRect>& holes, std::vector<IRect>& out)
{
    // Holes side by side share their edges (a row of buttons has one top and one bottom):
    // the few distinct ones are kept in order as they come.
    std::vector<int> edges{a.top, a.bottom};
    auto addEdge = [&edges](int y) {
        auto at = std::lower_bound(edges.begin(), edges.end(), y);
        if (*at != y)
            edges.insert(at, y);
    };
    int lastTop = a.top, lastBottom = a.bottom;
    for (const IRect& h : holes) {
        if (h.top != lastTop)
            addEdge(h.top);
        if (h.bottom != lastBottom)
            addEdge(h.bottom);
        lastTop = h.top;
        lastBottom = h.bottom;
    }

    std::vector<std::pair<int, int>> covered, gaps, above;
    covered.reserve(holes.size());
    size_t open = out.size();  // the rectangles of the band above start here
    for (size_t i = 0; i + 1 < edges.size(); i++) {
        const int top = edges[i], bottom = edges[i + 1];
        covered.clear();
        for (const IRect& h : holes)
            if (h.top <= top && h.bottom >= bottom)
                covered.push_back({h.left, h.right});
        std::sort(covered.begin(), covered.end());
        gaps.clear();
        int x = a.left;
        for (const auto& [left, right] : covered) {
            if (left > x)
                gaps.push_back({x, left});
            x = std::max(x, right);
        }
        if (x < a.right)
            gaps.push_back({x, a.right});
        if (gaps == above && !gaps.empty()) {
            for (size_t k = open; k < out.size(); k++)
                out[k].bottom = bottom;
            continue;
        }
        open = out.size();
        for (const auto& [left, right] : gaps)
            out.push_back({left, top, right, bottom});
        above.swap(gaps);
    }
}

void Region::subtract(const std::vector<IRect>& holes)
{
    // As with one rectangle, a region that no hole touches stays as it is, without a copy.
    std::vector<IRect> next, touching;
    touching.reserve(holes.size());
    bool cut = false;
    for (size_t k = 0; k < rects_.size(); k++) {
        const IRect& have = rects_[k];
        touching.clear();
        for (const IRect& h : holes) {
            IRect i = have.intersect(h);
            if (!i.empty())
                touching.push_back(i);
        }
        if (touching.empty()) {
            if (cut)
                next.push_back(have);
            continue;
        }
        if (!cut) {
            next.assign(rects_.begin(), rects_.begin() + long(k));
            cut = true;
        }
        SubtractHoles(have, touching, next);
    }
    if (cut)
        rects_.swap(next);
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
