// Icons: the memory block and its round trip through a copy of its bytes, drawing with the
// mask (pictures kept for every block depth, screen depth and clipping), CreateIcon, and .ICO
// decoding of 4-bit and 32-bit images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/IconForm.h"
#include "platform/gdi/Palette.h"

using namespace gditest;
using win16::gdi::IconImage;

namespace {

IconImage Pattern(int w, int h)
{
    IconImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xC0C0C0, 0x808000};
            image.color.push_back(colours[size_t(x + y) % 6]);
            image.mask.push_back((x + 2 * y) % 5 == 0);
        }
    return image;
}

// A .ICO file: images as (width, height, bpp, palette, xor rows top first, and rows top first).
struct IcoBuilder {
    struct Entry {
        std::vector<uint8_t> dib;
        int w, h, bpp;
    };
    std::vector<Entry> entries;

    static void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
    static void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

    // pixel(x, y) gives the index (bpp <= 8) or 0xAARRGGBB (32); masked(x, y) the AND bit.
    template <class Pixel, class Masked>
    void Add(int w, int h, int bpp, const std::vector<uint32_t>& palette, Pixel pixel, Masked masked)
    {
        std::vector<uint8_t> d;
        Put32(d, 40);
        Put32(d, uint32_t(w));
        Put32(d, uint32_t(2 * h));
        Put16(d, 1);
        Put16(d, uint32_t(bpp));
        for (int i = 0; i < 6; i++)
            Put32(d, 0);
        for (uint32_t c : palette)
            Put32(d, c);
        size_t xorStride = size_t((w * bpp + 31) / 32 * 4), andStride = size_t((w + 31) / 32 * 4);
        for (int y = h - 1; y >= 0; y--) {
            std::vector<uint8_t> row(xorStride, 0);
            for (int x = 0; x < w; x++) {
                uint32_t v = pixel(x, y);
                if (bpp == 4)
                    row[size_t(x / 2)] |= uint8_t((x & 1) ? v : v << 4);
                else if (bpp == 32)
                    for (int k = 0; k < 4; k++)
                        row[size_t(x) * 4 + size_t(k)] = uint8_t(v >> (8 * k));
            }
            d.insert(d.end(), row.begin(), row.end());
        }
        for (int y = h - 1; y >= 0; y--) {
            std::vector<uint8_t> row(andStride, 0);
            for (int x = 0; x < w; x++)
                if (masked(x, y))
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            d.insert(d.end(), row.begin(), row.end());
        }
        entries.push_back({d, w, h, bpp});
    }

    void AddRaw(std::vector<uint8_t> bytes, int w, int h) { entries.push_back({bytes, w, h, 32}); }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        Put16(out, 0);
        Put16(out, 1);
        Put16(out, uint32_t(entries.size()));
        size_t offset = 6 + 16 * entries.size();
        for (const Entry& e : entries) {
            out.push_back(uint8_t(e.w));
            out.push_back(uint8_t(e.h));
            out.push_back(e.bpp == 4 ? 16 : 0);
            out.push_back(0);
            Put16(out, 1);
            Put16(out, uint32_t(e.bpp));
            Put32(out, uint32_t(e.dib.size()));
            Put32(out, uint32_t(offset));
            offset += e.dib.size();
        }
        for (const Entry& e : entries)
            out.insert(out.end(), e.dib.begin(), e.dib.end());
        return out;
    }
};

const std::vector<uint32_t> kVga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                    0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

TEST(GdiIcon, MemoryBlockSurvivesACopyOfItsBytes)
{
    win16::gdi::SetDisplayBitsForTest(24);
    IconImage image = Pattern(32, 32);
    HICON icon = win16::gdi::CreateIconFromImage(image);
    ASSERT_NE(icon, 0);
    DWORD size = GlobalSize(icon);
    EXPECT_EQ(size, 12u + 32 * 32 * 3 + 32 * 4);
    EXPECT_EQ(win16::gdi::IconBlockBits(icon), 24);

    // What the button file does: the bytes into a fresh block, used as the icon.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    std::memcpy(GlobalLock(copy), GlobalLock(icon), size);
    GlobalUnlock(copy);
    GlobalUnlock(icon);
    IconImage back;
    ASSERT_TRUE(win16::gdi::IconToImage(copy, &back));
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.height, 32);
    EXPECT_EQ(back.color, image.color);
    EXPECT_EQ(back.mask, image.mask);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_TRUE(DestroyIcon(icon));

    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    EXPECT_FALSE(win16::gdi::IconToImage(junk, &back));
    EXPECT_EQ(win16::gdi::IconBlockBits(junk), 0);
    EXPECT_FALSE(DestroyIcon(junk)) << "not an icon";
    GlobalFree(junk);
}

TEST(GdiIcon, BlockFollowsTheDisplayDepth)
{
    struct Case {
        int bits;
        DWORD size;
    } cases[] = {{4, 12 + 16 * 32 + 4 * 32}, {8, 12 + 32 * 32 + 4 * 32}};
    for (const Case& c : cases) {
        win16::gdi::SetDisplayBitsForTest(c.bits);
        IconImage image = Pattern(32, 32);
        image.color[0] = 0xFE0101;  // not a palette colour: kept as its nearest
        HICON icon = win16::gdi::CreateIconFromImage(image);
        EXPECT_EQ(GlobalSize(icon), c.size);
        EXPECT_EQ(win16::gdi::IconBlockBits(icon), c.bits);
        IconImage back;
        ASSERT_TRUE(win16::gdi::IconToImage(icon, &back));
        EXPECT_EQ(back.color[0], 0xFF0000u);
        EXPECT_EQ(back.color[1], image.color[1]);
        EXPECT_EQ(back.mask, image.mask);
        DestroyIcon(icon);
    }
    // A block of another depth still decodes: it carries its own depth.
    win16::gdi::SetDisplayBitsForTest(4);
    HICON old = win16::gdi::CreateIconFromImage(Pattern(16, 16));
    win16::gdi::SetDisplayBitsForTest(24);
    IconImage back;
    EXPECT_TRUE(win16::gdi::IconToImage(old, &back));
    EXPECT_EQ(win16::gdi::IconBlockBits(old), 4);
    DestroyIcon(old);
}

TEST(GdiIcon, DrawIconShowsTheScreenWhereTheMaskIsSet)
{
    Canvas canvas(6, 3, 0xC0C0C0);
    IconImage image;
    image.width = 4;
    image.height = 2;
    // Opaque red, opaque black, transparent black (no change), transparent white (XOR).
    image.color = {0xFF0000, 0x000000, 0x000000, 0xFFFFFF, 0x0000FF, 0x0000FF, 0x000000, 0x000000};
    image.mask = {0, 0, 1, 1, 0, 1, 1, 0};
    HICON icon = win16::gdi::CreateIconFromImage(image);
    EXPECT_TRUE(DrawIcon(canvas.dc, 1, 1, icon));
    EXPECT_EQ(canvas.Picture(), "gggggg gRKg?g gB?gKg");  // ? = grey XOR white, grey XOR blue
    DestroyIcon(icon);

    Canvas again(6, 3, 0xC0C0C0);
    win16::gdi::DrawIconImage(again.dc, 1, 1, image);
    EXPECT_EQ(again.Picture(), canvas.Picture());
}

// Every kind of pixel an icon has, in runs of every length: opaque colours of the palettes and
// between them, transparent black (the screen shows), transparent colours (XORed with the
// screen); whole rows opaque and whole rows transparent, so that mask bytes of all ones and all
// zeros come too, and opaque runs that cross mask bytes.
IconImage Mixed(int w, int h)
{
    static const uint32_t opaque[] = {0xFF0000, 0x000000, 0xC0C0C0, 0x7F3F1F, 0x00FF00, 0xFFFFFF, 0x808000};
    IconImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int k = (x * 7 + y * 3 + x / 5) % 11;
            bool masked = k < 4;
            uint32_t c = k < 2 ? 0 : k == 2 ? 0xFFFFFF : k == 3 ? 0x123456 : opaque[size_t(k - 4)];
            if (y % 8 == 5) {
                masked = false;
                c = 0x0000FF;
            } else if (y % 8 == 6) {
                masked = true;
                c = x < w / 2 ? 0 : 0x00FFFF;
            } else if (y % 8 == 7) {
                // Opaque runs over whole mask bytes that end just past a byte's bounds.
                masked = (y / 8) % 2 ? x == 16 || x == 30 : x == 11 || x == 27;
                c = masked ? 0xFFFFFF : 0x00FF00;
            }
            image.color.push_back(c);
            image.mask.push_back(masked);
        }
    return image;
}

uint64_t Hash(const Surface& s)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : s.pixels)
        for (int k = 0; k < 4; k++)
            h = (h ^ (p >> (8 * k) & 0xFF)) * 1099511628211ull;
    return h;
}

// The icons drawn over a patterned screen at depth `depth` (1: into a monochrome bitmap), at
// places that cut them at each edge, around a hole in the clip, through the DC's origin and
// its window and viewport origins, and again where they already are.
uint64_t DrawnPicture(int depth, const std::vector<HICON>& icons)
{
    const int w = 72, h = 60;
    Surface surface;
    HDC hdc;
    HBITMAP bitmap = 0;
    if (depth == 1) {
        win16::gdi::SetDisplayBitsForTest(24);
        hdc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, 1, nullptr);
        SelectObject(hdc, bitmap);
    } else {
        win16::gdi::SetDisplayBitsForTest(depth);
        surface.width = w;
        surface.height = h;
        surface.pixels.resize(size_t(w) * h);
        Region clip(IRect{0, 0, w, h});
        clip.subtract(IRect{25, 18, 35, 28});
        hdc = win16::gdi::CreateSurfaceDC(&surface, 3, 2, clip, 0);
    }
    Surface& s = *win16::gdi::DcOf(hdc)->surface;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = uint32_t(x * 0x030507 + y * 0x110D0B) & 0xFFFFFF;
            s.row(y)[x] = depth == 1 ? ((x / 3 + y / 2) & 1 ? 0xFFFFFF : 0) : win16::gdi::ReduceToDepth(depth, c);
        }
    struct Place {
        size_t icon;
        INT16 x, y;
    } places[] = {
        {0, -13, 20}, {0, 55, -15}, {0, 20, 40}, {0, 15, 8}, {1, 1, 1}, {1, 62, 52},
        {2, 40, 3}, {2, -6, 50}, {0, -40, -40}, {0, 15, 8}, {1, 1, 1},
    };
    for (const Place& p : places)
        EXPECT_TRUE(DrawIcon(hdc, p.x, p.y, icons[p.icon]));
    SetViewportOrg(hdc, 5, 0);
    SetWindowOrg(hdc, 0, 4);
    EXPECT_TRUE(DrawIcon(hdc, 40, 20, icons[1]));
    EXPECT_TRUE(DrawIcon(hdc, 30, 30, icons[2]));
    uint64_t hash = Hash(s);
    if (depth == 1) {
        DeleteDC(hdc);
        DeleteObject(bitmap);
    } else {
        win16::gdi::DestroySurfaceDC(hdc);
    }
    return hash;
}

TEST(GdiIcon, DrawIconPicturesAtEveryDepth)
{
    // Monochrome bits as CreateIcon takes them: 16 x 9, a frame of opaque black around white,
    // the left half of each inner row transparent.
    std::vector<uint8_t> andBits, xorBits;
    for (int y = 0; y < 9; y++) {
        bool edge = y == 0 || y == 8;
        andBits.insert(andBits.end(), {uint8_t(edge ? 0x00 : 0x7F), 0x00});
        xorBits.insert(xorBits.end(), {uint8_t(edge ? 0x00 : 0x7E), uint8_t(edge ? 0x00 : 0xFE)});
    }
    // The reference pictures, taken from the drawing before icons were kept decoded.
    struct Case {
        int blockBits, depth;
        uint64_t hash;
    } cases[] = {
        {4, 1, 0x258372741b2098de}, {4, 4, 0x8678a8afce47c889}, {4, 8, 0x4d80e2a1f68e9179},
        {4, 24, 0x8beef72541ccaba2}, {8, 1, 0x258372741b2098de}, {8, 4, 0x8678a8afce47c889},
        {8, 8, 0x1a7851d6d56444e8}, {8, 24, 0x433cea6f93b9f566}, {24, 1, 0x258372741b2098de},
        {24, 4, 0x8678a8afce47c889}, {24, 8, 0x6ad3df3c572608e7}, {24, 24, 0xf3b2cf009bb2aeca},
    };
    for (bool shuffle : {true, false})
    for (const Case& c : cases) {
        win16::gdi::UseIconShuffleForTest(shuffle);
        win16::gdi::SetDisplayBitsForTest(c.blockBits);
        std::vector<HICON> icons = {win16::gdi::CreateIconFromImage(Mixed(32, 32)),
                                    win16::gdi::CreateIconFromImage(Mixed(13, 11)),
                                    CreateIcon(0, 16, 9, 1, 1, andBits.data(), xorBits.data())};
        for (HICON icon : icons)
            ASSERT_EQ(win16::gdi::IconBlockBits(icon), c.blockBits);
        EXPECT_EQ(DrawnPicture(c.depth, icons), c.hash)
            << std::hex << "0x" << DrawnPicture(c.depth, icons) << std::dec << " for a " << c.blockBits
            << "-bit icon at depth " << c.depth << (shuffle ? "" : ", a pixel at a time");
        for (HICON icon : icons)
            DestroyIcon(icon);
    }
    win16::gdi::UseIconShuffleForTest(true);
    win16::gdi::SetDisplayBitsForTest(24);
}

TEST(GdiIcon, DrawIconShowsWhatTheBlockHoldsNow)
{
    // Drawn, then the block's bytes changed in place (as a program may through GlobalLock), then
    // drawn again: the new bytes are what shows, and a copy of the old bytes still draws the old.
    // The mask's bits past the icon's width (set here, as a file may hold them) are no pixels.
    IconImage image;
    image.width = 3;
    image.height = 1;
    image.color = {0xFF0000, 0x00FF00, 0x0000FF};
    image.mask = {0, 0, 0};
    HICON icon = win16::gdi::CreateIconFromImage(image);
    HICON old = CopyIcon(0, icon);
    Canvas first(3, 1);
    DrawIcon(first.dc, 0, 0, icon);
    EXPECT_EQ(first.Picture(), "RGB");

    auto* bytes = static_cast<uint8_t*>(GlobalLock(icon));
    bytes[12] = 0;  // the first pixel's red: black now
    bytes[12 + 9] = 0x8C;  // the mask: the first pixel transparent, two bits of the padding set
    GlobalUnlock(icon);
    Canvas second(5, 1, 0xC0C0C0);
    DrawIcon(second.dc, 0, 0, icon);
    EXPECT_EQ(second.Picture(), "gGBgg");
    Canvas third(3, 1);
    DrawIcon(third.dc, 0, 0, old);
    EXPECT_EQ(third.Picture(), "RGB");
    DestroyIcon(icon);
    DestroyIcon(old);
}

TEST(GdiIcon, CreateIconFromWindowsBitArraysAndCopyIcon)
{
    Canvas canvas(16, 2, 0xC0C0C0);
    // 16 x 2, rows padded to 16 bits: AND mask left half transparent; XOR right half white.
    const uint8_t andBits[] = {0xFF, 0x00, 0xFF, 0x00};
    const uint8_t xorBits[] = {0x00, 0x0F, 0x00, 0x0F};
    HICON icon = CreateIcon(0, 16, 2, 1, 1, andBits, xorBits);
    ASSERT_NE(icon, 0);
    HICON copy = CopyIcon(0, icon);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, icon);
    EXPECT_TRUE(DestroyIcon(icon));
    DrawIcon(canvas.dc, 0, 0, copy);
    EXPECT_EQ(canvas.Picture(), "ggggggggKKKK.... ggggggggKKKK....");
    DestroyIcon(copy);
}

TEST(GdiIcon, DecodesFourBitAndThirtyTwoBitIcoImages)
{
    win16::gdi::SetDisplayBitsForTest(24);
    IcoBuilder ico;
    ico.Add(32, 32, 4, kVga, [](int x, int) { return uint32_t(x % 16); },
            [](int x, int y) { return x == y; });
    ico.Add(16, 16, 32, {}, [](int x, int) { return x < 8 ? 0xFF00FF00u : 0x00123456u; },
            [](int, int) { return false; });
    std::vector<uint8_t> bytes = ico.Bytes();

    std::vector<IconImage> images;
    ASSERT_TRUE(win16::gdi::DecodeIco(bytes.data(), bytes.size(), &images));
    ASSERT_EQ(images.size(), 2u);
    const IconImage& four = images[0];
    EXPECT_EQ(four.width, 32);
    EXPECT_EQ(four.color[size_t(3 * 32 + 9)], 0xFF0000u) << "index 9 of the palette";
    EXPECT_EQ(four.color[size_t(0 * 32 + 15)], 0xFFFFFFu);
    EXPECT_EQ(four.mask[size_t(5 * 32 + 5)], 1) << "rows are stored bottom-up";
    EXPECT_EQ(four.mask[size_t(5 * 32 + 6)], 0);
    const IconImage& deep = images[1];
    EXPECT_EQ(deep.color[0], 0x00FF00u);
    EXPECT_EQ(deep.mask[0], 0) << "alpha 255 is opaque";
    EXPECT_EQ(deep.mask[10], 1) << "alpha 0 is transparent";
    EXPECT_EQ(deep.color[10], 0u);

    IconImage best;
    ASSERT_TRUE(win16::gdi::DecodeIcoBest(bytes.data(), bytes.size(), &best));
    EXPECT_EQ(best.width, 32);
}

TEST(GdiIcon, DecodesEveryPixelOfOddWidths)
{
    // Widths that end inside a byte of the colours (4 bits) and of the mask.
    for (int w : {1, 5, 13}) {
        IcoBuilder ico;
        auto index = [](int x, int y) { return uint32_t(x + 2 * y) % 16; };
        auto masked = [](int x, int y) { return (x + y) % 3 == 0; };
        ico.Add(w, 3, 4, kVga, index, masked);
        std::vector<uint8_t> bytes = ico.Bytes();
        IconImage image;
        ASSERT_TRUE(win16::gdi::DecodeIcoBest(bytes.data(), bytes.size(), &image)) << w;
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < w; x++) {
                EXPECT_EQ(image.color[size_t(y * w + x)], kVga[index(x, y)]) << w << ": " << x << "," << y;
                EXPECT_EQ(image.mask[size_t(y * w + x)], masked(x, y)) << w << ": " << x << "," << y;
            }
    }
}

TEST(GdiIcon, BestImagePrefersThirtyTwoPixelsThenTheColoursTheDisplayShows)
{
    IcoBuilder ico;
    auto none = [](int, int) { return false; };
    ico.Add(32, 32, 4, kVga, [](int, int) { return 9u; }, none);
    ico.Add(32, 32, 32, {}, [](int, int) { return 0xFF0000FFu; }, none);
    ico.Add(48, 48, 32, {}, [](int, int) { return 0xFF00FF00u; }, none);
    std::vector<uint8_t> bytes = ico.Bytes();
    IconImage best;
    win16::gdi::SetDisplayBitsForTest(24);
    ASSERT_TRUE(win16::gdi::DecodeIcoBest(bytes.data(), bytes.size(), &best));
    EXPECT_EQ(best.width, 32);
    EXPECT_EQ(best.color[0], 0x0000FFu);
    win16::gdi::SetDisplayBitsForTest(4);
    ASSERT_TRUE(win16::gdi::DecodeIcoBest(bytes.data(), bytes.size(), &best));
    EXPECT_EQ(best.color[0], 0xFF0000u) << "the 16-colour image on a 16-colour display";
}

TEST(GdiIcon, PngEntriesAndBrokenFilesAreSkipped)
{
    IcoBuilder ico;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0};
    ico.AddRaw(png, 32, 32);
    ico.Add(16, 16, 4, kVga, [](int, int) { return 1u; }, [](int, int) { return false; });
    std::vector<uint8_t> bytes = ico.Bytes();
    std::vector<IconImage> images;
    ASSERT_TRUE(win16::gdi::DecodeIco(bytes.data(), bytes.size(), &images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 16);

    for (size_t cut : {size_t(0), size_t(5), size_t(30), bytes.size() - 20}) {
        std::vector<IconImage> some;
        bool ok = win16::gdi::DecodeIco(bytes.data(), cut, &some);
        EXPECT_FALSE(ok && some.empty()) << cut;
        EXPECT_FALSE(ok) << "cut at " << cut;
    }
}

}  // namespace
