// Regions against a plain pixel set: random sequences of additions, subtractions and
// intersections on a small grid give the same pixels, and the rectangles stay disjoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/common/Region.h"

namespace {

using win16::IRect;
using win16::Region;

constexpr int kGrid = 16;
using Pixels = std::bitset<kGrid * kGrid>;

Pixels PixelsOf(const IRect& r)
{
    Pixels p;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, kGrid); y++)
        for (int x = std::max(r.left, 0); x < std::min(r.right, kGrid); x++)
            p.set(size_t(y * kGrid + x));
    return p;
}

// Fails on overlapping or empty rectangles as well as on the wrong pixels.
::testing::AssertionResult Covers(const Region& region, const Pixels& expected)
{
    Pixels got;
    for (const IRect& r : region.rects()) {
        if (r.empty())
            return ::testing::AssertionFailure() << "an empty rectangle is kept";
        Pixels p = PixelsOf(r);
        if ((got & p).any())
            return ::testing::AssertionFailure() << "rectangles overlap";
        got |= p;
    }
    if (got != expected)
        return ::testing::AssertionFailure() << "pixels differ";
    if (region.empty() != expected.none())
        return ::testing::AssertionFailure() << "empty() is wrong";
    return ::testing::AssertionSuccess();
}

struct Random {
    uint32_t state;
    int Below(int n)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
    IRect Rect()
    {
        int l = Below(kGrid), t = Below(kGrid);
        int r = std::min(l + Below(kGrid / 2 + 1), kGrid), b = std::min(t + Below(kGrid / 2 + 1), kGrid);
        return IRect{l, t, r, b};  // inside the grid; may be empty
    }
};

TEST(RegionTest, OperationsGiveThePixelsOfASet)
{
    for (uint32_t seed = 1; seed <= 300; seed++) {
        Random rnd{seed};
        Region region;
        Pixels model;
        std::ostringstream steps;
        for (int step = 0; step < 12; step++) {
            IRect r = rnd.Rect();
            steps << " " << step << ":";
            switch (rnd.Below(5)) {
            case 0:
            case 1:
                region.add(r);
                model |= PixelsOf(r);
                steps << "add";
                break;
            case 2:
                region.subtract(r);
                model &= ~PixelsOf(r);
                steps << "subtract";
                break;
            case 3:
                region.intersect(r);
                model &= PixelsOf(r);
                steps << "intersect";
                break;
            default: {
                // With a region of one rectangle or of two.
                Region other(r);
                Pixels otherPixels = PixelsOf(r);
                if (rnd.Below(2)) {
                    IRect s = rnd.Rect();
                    other.add(s);
                    otherPixels |= PixelsOf(s);
                }
                region.intersect(other);
                model &= otherPixels;
                steps << "intersect region";
                break;
            }
            }
            ASSERT_TRUE(Covers(region, model)) << "seed " << seed << steps.str();
        }
    }
}

// Holes that overlap each other, the region's edges and its gaps, and none at all.
TEST(RegionTest, SubtractingManyHolesAtOnceGivesThePixelsOfASet)
{
    for (uint32_t seed = 1; seed <= 300; seed++) {
        Random rnd{seed};
        Region region;
        Pixels model;
        for (int i = rnd.Below(4); i >= 0; i--) {
            IRect r = rnd.Rect();
            region.add(r);
            model |= PixelsOf(r);
        }
        std::vector<IRect> holes;
        for (int i = rnd.Below(9); i > 0; i--) {
            holes.push_back(rnd.Rect());
            model &= ~PixelsOf(holes.back());
        }
        region.subtract(holes);
        ASSERT_TRUE(Covers(region, model)) << "seed " << seed;
    }
}

// A window's children in a grid that tiles a block of it: what is left is the frame round the
// block, whatever order the cells come in.
TEST(RegionTest, SubtractingATiledGridLeavesItsFrame)
{
    std::vector<IRect> cells;
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++)
            cells.push_back(IRect{2 + 3 * col, 1 + 4 * row, 5 + 3 * col, 5 + 4 * row});
    std::reverse(cells.begin() + 3, cells.end());
    Region region(IRect{0, 0, kGrid, kGrid});
    region.subtract(cells);
    EXPECT_TRUE(Covers(region, PixelsOf(IRect{0, 0, kGrid, kGrid}) & ~PixelsOf(IRect{2, 1, 14, 13})));
    EXPECT_LE(region.rects().size(), 4u) << "bands of equal gaps are joined";
}

TEST(RegionTest, IntersectingWithItselfKeepsIt)
{
    Region one(IRect{1, 2, 5, 7});
    one.intersect(one);
    EXPECT_TRUE(Covers(one, PixelsOf(IRect{1, 2, 5, 7})));

    Region two(IRect{0, 0, 4, 4});
    two.add(IRect{8, 8, 12, 12});
    two.intersect(two);
    EXPECT_TRUE(Covers(two, PixelsOf(IRect{0, 0, 4, 4}) | PixelsOf(IRect{8, 8, 12, 12})));
}

}  // namespace
