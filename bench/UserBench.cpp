// The window manager on the headless backend: a full repaint of a bar-sized popup with fifteen
// button children (each drawing a face and an icon) and a line of text, and the round trip of a
// posted message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/api/windows.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/common/Program.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/Dos.h"
#include "platform/user/UserTestSeams.h"

namespace {

HICON benchIcon = 0;
int paints = 0;
bool drawNothing = false;  // the window manager's own share: paints that draw nothing

LRESULT BarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_PAINT) {
        paints++;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (drawNothing) {
            EndPaint(hwnd, &ps);
            return 0;
        }
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 70, 0, "Skimbell", 8);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_USER)
        return 1;
    return DefWindowProc(hwnd, msg, w, l);
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, w, l);
    paints++;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (drawNothing) {
        EndPaint(hwnd, &ps);
        return 0;
    }
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, white);
    Rectangle(dc, 0, 0, 38, 38);
    SelectObject(dc, oldBrush);
    MoveTo(dc, 1, 36);
    LineTo(dc, 1, 1);
    LineTo(dc, 37, 1);
    SelectObject(dc, shadow);
    MoveTo(dc, 0, 37);
    LineTo(dc, 37, 37);
    LineTo(dc, 37, 0);
    MoveTo(dc, 1, 36);
    LineTo(dc, 36, 36);
    LineTo(dc, 36, 1);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(shadow);
    DeleteObject(face);
    DrawIcon(dc, 3, 3, benchIcon);
    EndPaint(hwnd, &ps);
    return 0;
}

struct Desk {
    win16::HeadlessBackend backend;
    HWND bar = 0;

    Desk()
    {
        char dir[] = "/tmp/user-bench-XXXXXX";
        std::string home = mkdtemp(dir);
        setenv("WIN16_HOME", (home + "/win16").c_str(), 1);
        win16::SetBackend(&backend);
        win16::InitPlatformForTest();
        win16::ResetDosForTest();

        win16::gdi::IconImage image;
        image.width = image.height = 32;
        image.color.assign(32 * 32, 0x0000FF);
        image.mask.assign(32 * 32, 0);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                image.mask[size_t(y) * 32 + x] = (x + y) % 7 == 0;
        benchIcon = win16::gdi::CreateIconFromImage(image);

        WNDCLASS wc{};
        wc.lpfnWndProc = BarProc;
        wc.lpszClassName = "BenchBar";
        RegisterClass(&wc);
        wc.lpfnWndProc = ButtonProc;
        wc.lpszClassName = "BenchButton";
        RegisterClass(&wc);
        // No WS_CLIPCHILDREN: invalidating the bar takes its buttons along.
        bar = CreateWindow("BenchBar", "Skimbell", WS_POPUP | WS_VISIBLE, 100, 100, 198, 132, 0, 0,
                           0, nullptr);
        for (int i = 0; i < 15; i++)
            CreateWindow("BenchButton", "", WS_CHILD | WS_VISIBLE, INT16(4 + 38 * (i % 5)),
                         INT16(14 + 38 * (i / 5)), 38, 38, bar, HMENU(i + 1), 0, nullptr);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
};

Desk& TheDesk()
{
    static Desk* desk = new Desk;
    return *desk;
}

void BM_FullRepaint(benchmark::State& state)
{
    Desk& d = TheDesk();
    drawNothing = state.range(0) == 0;
    paints = 0;
    for (auto _ : state) {
        InvalidateRect(d.bar, nullptr, TRUE);
        UpdateWindow(d.bar);
        win16::wm::FlushForTest();
    }
    state.counters["paints/iteration"] = double(paints) / double(state.iterations());
}
// Argument 1: the full drawing; 0: the same paints drawing nothing.
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PostGetDispatch(benchmark::State& state)
{
    Desk& d = TheDesk();
    MSG msg;
    for (auto _ : state) {
        PostMessage(d.bar, WM_USER, 1, 2);
        GetMessage(&msg, 0, 0, 0);
        benchmark::DoNotOptimize(DispatchMessage(&msg));
    }
}
BENCHMARK(BM_PostGetDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
