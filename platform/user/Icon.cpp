// LoadIcon: the program's icon resources, and the standard icons of message boxes drawn as the
// platform's own artwork (the stop sign, the question, the exclamation, the information sign and
// the application window).
#include <map>

#include "platform/common/Handles.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/Resources.h"

namespace {

using win16::gdi::IconImage;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF,
                   kYellow = 0xFFFF00, kNavy = 0x000080;

void Put(IconImage& im, int x, int y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= im.width || y >= im.height)
        return;
    im.color[size_t(y) * im.width + x] = color;
    im.mask[size_t(y) * im.width + x] = 0;
}

IconImage Blank()
{
    IconImage im;
    im.width = im.height = 32;
    im.color.assign(32 * 32, kBlack);
    im.mask.assign(32 * 32, 1);
    return im;
}

void Glyph(IconImage& im, const char* const* rows, int count, int x0, int y0, uint32_t color)
{
    for (int y = 0; y < count; y++)
        for (int x = 0; rows[y][x]; x++)
            if (rows[y][x] == 'X')
                Put(im, x0 + x, y0 + y, color);
}

// A disc with a one-pixel black rim; distances taken from pixel centres.
void Disc(IconImage& im, double radius, uint32_t fill)
{
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 16, d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius)
                Put(im, x, y, d2 >= (radius - 1.2) * (radius - 1.2) ? kBlack : fill);
        }
}

IconImage StopSign()
{
    IconImage im = Blank();
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int dx = x < 16 ? 15 - x : x - 16, dy = y < 16 ? 15 - y : y - 16;
            auto inside = [&](int a, int k) { return dx <= a && dy <= a && dx + dy <= k; };
            if (!inside(15, 21))
                continue;
            Put(im, x, y, !inside(14, 20) ? kBlack : !inside(13, 19) ? kWhite : kRed);
        }
    static const char* const s[] = {" XXXX", "X", "X", " XXX", "    X", "    X", "XXXX"};
    static const char* const t[] = {"XXXXX", "  X", "  X", "  X", "  X", "  X", "  X"};
    static const char* const o[] = {" XXX", "X   X", "X   X", "X   X", "X   X", "X   X", " XXX"};
    static const char* const p[] = {"XXXX", "X   X", "X   X", "XXXX", "X", "X", "X"};
    Glyph(im, s, 7, 4, 12, kWhite);
    Glyph(im, t, 7, 10, 12, kWhite);
    Glyph(im, o, 7, 16, 12, kWhite);
    Glyph(im, p, 7, 22, 12, kWhite);
    return im;
}

IconImage Question()
{
    IconImage im = Blank();
    Disc(im, 15, kWhite);
    static const char* const q[] = {" XXXXXX", "XXX  XXX", "XXX  XXX", "     XXX", "    XXX",
                                    "   XXX",  "   XXX",   "   XXX",   "",         "   XXX",
                                    "   XXX"};
    Glyph(im, q, 11, 12, 10, kBlue);
    return im;
}

IconImage Exclamation()
{
    IconImage im = Blank();
    Disc(im, 15, kYellow);
    static const char* const e[] = {"XXX", "XXX", "XXX", "XXX", "XXX", "XXX",
                                    "XXX", "",    "",    "XXX", "XXX"};
    Glyph(im, e, 11, 15, 10, kBlack);
    return im;
}

IconImage Information()
{
    IconImage im = Blank();
    Disc(im, 15, kWhite);
    static const char* const i[] = {" XXX", " XXX", "", "XXXX", " XXX", " XXX",
                                    " XXX", " XXX", " XXX", "XXXXX"};
    Glyph(im, i, 10, 14, 10, kBlue);
    return im;
}

IconImage Application()
{
    IconImage im = Blank();
    for (int y = 4; y < 28; y++)
        for (int x = 2; x < 30; x++) {
            bool edge = x == 2 || x == 29 || y == 4 || y == 27 || y == 10;
            Put(im, x, y, edge ? kBlack : y < 10 ? kNavy : kWhite);
        }
    return im;
}

struct IconCache {
    std::map<unsigned, HICON> standard;
    std::map<const void*, HICON> resources;
};

IconCache& Cache()
{
    static auto* c = new IconCache;
    return *c;
}

bool StillAnIcon(HICON h)
{
    return h && win16::HandleKindOf(h) == win16::HandleKind::Global;
}

HICON StandardIcon(unsigned id)
{
    HICON& h = Cache().standard[id];
    if (StillAnIcon(h))
        return h;
    switch (id) {
    case 32512: h = win16::gdi::CreateIconFromImage(Application()); break;
    case 32513: h = win16::gdi::CreateIconFromImage(StopSign()); break;
    case 32514: h = win16::gdi::CreateIconFromImage(Question()); break;
    case 32515: h = win16::gdi::CreateIconFromImage(Exclamation()); break;
    case 32516: h = win16::gdi::CreateIconFromImage(Information()); break;
    default: h = 0; break;
    }
    return h;
}

}  // namespace

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name)
{
    if (!name)
        return 0;
    if (hInstance) {
        if (const win16res::Icon* res = win16::FindIcon(name)) {
            HICON& h = Cache().resources[res];
            if (StillAnIcon(h))
                return h;
            IconImage image;
            h = win16::gdi::DecodeIcoBest(res->ico, res->size, &image)
                    ? win16::gdi::CreateIconFromImage(image)
                    : 0;
            return h;
        }
    }
    return IS_INTRESOURCE(name) ? StandardIcon(unsigned(uintptr_t(name))) : 0;
}
