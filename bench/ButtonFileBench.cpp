// Loading and saving a button file of 40 buttons with icons, on the headless backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bar/app/BarApp.h"
#include "bar/app/BarWnd.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/common/Program.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/Dos.h"

namespace {

struct BarOnHeadless {
    win16::HeadlessBackend backend;
    std::string home;
    CBarApp app;
    CBarWnd* bar = nullptr;

    BarOnHeadless()
    {
        char dir[] = "/tmp/skimbell-bench-XXXXXX";
        home = mkdtemp(dir);
        setenv("WIN16_HOME", (home + "/win16").c_str(), 1);
        win16::SetBackend(&backend);
        win16::InitPlatformForTest();
        win16::ResetDosForTest();
        win16::SetModuleFileNameForTest("C:\\SKIMBELL.EXE");
        app.m_hInstance = win16::Program().hInstance;

        // 40 buttons, each with the image of a 32 x 32 icon.
        win16::gdi::IconImage image;
        image.width = image.height = 32;
        image.color.assign(32 * 32, 0x0000FF);
        image.mask.assign(32 * 32, 0);
        HICON icon = win16::gdi::CreateIconFromImage(image);
        WORD size = (WORD)::GlobalSize(icon);
        std::string bytes;
        PrpHeader header{{'S', 'K'}, PRP_VERSION, {}, (BYTE)win16::gdi::DisplayBits(), 0, 40};
        bytes.append((const char*)&header, sizeof header);
        const char* data = (const char*)::GlobalLock(icon);
        for (int i = 0; i < 40; ++i) {
            ButtonRecord r{};
            lstrcpy(r.szFile, "C:\\APPS\\PROGRAM.EXE");
            lstrcpy(r.szIconFile, "C:\\APPS\\PROGRAM.EXE");
            r.nIconIndex = 0;
            r.nShowCmd = SW_SHOWNORMAL;
            r.nIconDataSize = size;
            bytes.append((const char*)&r, sizeof r);
            bytes.append(data, size);
        }
        ::GlobalUnlock(icon);
        ::DestroyIcon(icon);
        std::string host;
        win16::DosToHost("C:\\SKIMBELL.PRP", &host);
        std::ofstream(host, std::ios::binary) << bytes;

        app.InitInstance();
        bar = static_cast<CBarWnd*>(app.m_pMainWnd);
    }
    ~BarOnHeadless()
    {
        if (bar && ::IsWindow(bar->m_hWnd))
            ::DestroyWindow(bar->m_hWnd);
        win16::SetBackend(nullptr);
        std::string cmd = "rm -rf '" + home + "'";
        (void)std::system(cmd.c_str());
    }
};

void BM_LoadButtons40(benchmark::State& state)
{
    BarOnHeadless fixture;
    CBarWnd* bar = fixture.bar;
    if (!bar || bar->m_nButtons != 40) {
        state.SkipWithError("the bar did not load its 40 buttons");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (UINT i = 0; i < bar->m_nButtons; ++i)
            delete bar->m_pButtons[i];
        bar->m_nButtons = 0;
        state.ResumeTiming();
        bar->LoadButtons();
    }
}
BENCHMARK(BM_LoadButtons40)->Unit(benchmark::kMicrosecond);

void BM_SaveButtons40(benchmark::State& state)
{
    BarOnHeadless fixture;
    CBarWnd* bar = fixture.bar;
    if (!bar || bar->m_nButtons != 40) {
        state.SkipWithError("the bar did not load its 40 buttons");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bar->SaveButtons());
}
BENCHMARK(BM_SaveButtons40)->Unit(benchmark::kMicrosecond);

}  // namespace

