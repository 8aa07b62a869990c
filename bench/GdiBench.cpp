// A full repaint of a bar of 198 x 132 pixels: 15 launch buttons of 38 x 38, each a raised
// button face (Rectangle and the four shading lines, made with fresh brush and pens as the
// buttons make them) with a 32 x 32 icon, and the title line. Drawn through surfaces and DCs
// directly, as the window manager would hand them out.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace {

using win16::IRect;
using win16::Region;
namespace gdi = win16::gdi;

HICON MakeIcon()
{
    gdi::IconImage image;
    image.width = image.height = 32;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool inside = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 14 * 14;
            image.color.push_back(inside ? ((x / 4 + y / 4) % 2 ? 0xFF0000 : 0x008080) : 0);
            image.mask.push_back(!inside);
        }
    return gdi::CreateIconFromImage(image);
}

void DrawFace(HDC dc, RECT r, HICON icon)
{
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, white);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    MoveTo(dc, r.left + 1, r.bottom - 2);
    LineTo(dc, r.left + 1, r.top + 1);
    LineTo(dc, r.right - 1, r.top + 1);
    SelectObject(dc, shadow);
    MoveTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    MoveTo(dc, r.left + 1, r.bottom - 2);
    LineTo(dc, r.right - 2, r.bottom - 2);
    LineTo(dc, r.right - 2, r.top + 1);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(shadow);
    SetMapMode(dc, MM_TEXT);
    DrawIcon(dc, r.left + 3, r.top + 3, icon);
}

void Repaint(benchmark::State& state, int bits)
{
    gdi::SetDisplayBitsForTest(bits);
    gdi::Surface surface;
    surface.resize(198, 132);
    HICON icon = MakeIcon();
    HDC bar = gdi::CreateSurfaceDC(&surface, 0, 0, Region(IRect{0, 0, 198, 132}), 0);
    std::vector<HDC> buttons;
    for (int i = 0; i < 15; i++) {
        int x = 4 + (i % 5) * 38, y = 14 + (i / 5) * 38;
        buttons.push_back(gdi::CreateSurfaceDC(&surface, x, y, Region(IRect{x, y, x + 38, y + 38}), 0));
    }
    for (auto _ : state) {
        surface.dirty.clear();
        SetBkMode(bar, TRANSPARENT);
        ExtTextOut(bar, 70, 3, 0, nullptr, "Skimbell", 8, nullptr);
        for (HDC dc : buttons) {
            DrawFace(dc, RECT{0, 0, 38, 38}, icon);
            gdi::ResetDCState(dc);
        }
        benchmark::DoNotOptimize(surface.pixels.data());
    }
    for (HDC dc : buttons)
        gdi::DestroySurfaceDC(dc);
    gdi::DestroySurfaceDC(bar);
    DestroyIcon(icon);
}

void BM_BarRepaint24(benchmark::State& state) { Repaint(state, 24); }
void BM_BarRepaint4(benchmark::State& state) { Repaint(state, 4); }

BENCHMARK(BM_BarRepaint24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarRepaint4)->Unit(benchmark::kMicrosecond);

}  // namespace
