// The headless backend: stacking, composition, the virtual clock and its waits, and the
// picture files of screenshots.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ImageFile.h"

namespace {

using win16::HeadlessBackend;
using win16::HostEvent;
using win16::HostEventKind;
using win16::SurfaceDesc;
using win16::SurfaceId;
using win16::SurfaceKind;

SurfaceId Shown(HeadlessBackend& b, int x, int y, int w, int h, uint32_t color,
                SurfaceKind kind = SurfaceKind::Normal, bool topmost = false)
{
    SurfaceDesc d;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.kind = kind;
    d.topmost = topmost;
    SurfaceId id = b.CreateSurface(d);
    std::vector<uint32_t> px(size_t(w) * h, color);
    win16::Backend::Rect all{0, 0, w, h};
    b.Present(id, px.data(), w, h, w, &all, 1);
    b.ShowSurface(id, true);
    return id;
}

TEST(UserHeadlessBackend, SurfacesStackInBandsAndComposeInOrder)
{
    HeadlessBackend b(HeadlessBackend::Mode::Virtual, 100, 80);
    SurfaceId topmost = Shown(b, 0, 0, 50, 50, 0x0000FF, SurfaceKind::Normal, true);
    SurfaceId normal = Shown(b, 10, 10, 50, 50, 0xFF0000);
    SurfaceId menu = Shown(b, 40, 40, 20, 20, 0x00FF00, SurfaceKind::PopupMenu);
    EXPECT_EQ(b.Stacking(), (std::vector<SurfaceId>{normal, topmost, menu}));
    EXPECT_EQ(b.Pixel(20, 20), 0x0000FFu);  // the topmost one covers the newer normal one
    EXPECT_EQ(b.Pixel(55, 55), 0x00FF00u);
    EXPECT_EQ(b.Pixel(55, 15), 0xFF0000u);
    EXPECT_EQ(b.Pixel(99, 79), 0xC0C0C0u);
    EXPECT_EQ(b.SurfaceAt(20, 20), topmost);
    b.SetTopmost(topmost, false);
    b.RaiseSurface(normal);
    EXPECT_EQ(b.Pixel(20, 20), 0xFF0000u);
    b.ShowSurface(normal, false);
    EXPECT_EQ(b.Pixel(20, 20), 0x0000FFu);
    EXPECT_EQ(b.SurfaceAt(20, 20), topmost);
    std::vector<uint32_t> screen = b.Compose();
    EXPECT_EQ(screen[size_t(45) * 100 + 45], 0x00FF00u);
    b.DestroySurface(menu);
    EXPECT_EQ(b.Pixel(55, 55), 0xC0C0C0u);
}

TEST(UserHeadlessBackend, PresentCopiesOnlyTheRectanglesGiven)
{
    HeadlessBackend b(HeadlessBackend::Mode::Virtual, 40, 40);
    SurfaceId s = Shown(b, 0, 0, 20, 20, 0x111111);
    std::vector<uint32_t> px(400, 0x222222);
    win16::Backend::Rect r{5, 5, 30, 6};  // runs past the surface's right edge
    b.Present(s, px.data(), 20, 20, 20, &r, 1);
    EXPECT_EQ(b.Pixel(4, 5), 0x111111u);
    EXPECT_EQ(b.Pixel(19, 5), 0x222222u);
    EXPECT_EQ(b.Pixel(5, 6), 0x111111u);
    b.ConfigureSurface(s, 10, 10, 25, 20);
    EXPECT_EQ(b.Pixel(15 + 10, 5 + 10), 0x222222u);
    EXPECT_EQ(b.Pixel(22 + 10, 5 + 10), 0xFFFFFFu);  // grown: white until presented
}

TEST(UserHeadlessBackend, TheVirtualClockMovesOnlyWhenTold)
{
    HeadlessBackend b;
    HostEvent ev;
    EXPECT_FALSE(b.WaitEvent(&ev, 500));
    EXPECT_EQ(b.NowMs(), 0u);
    b.SetAutoAdvance(true);
    EXPECT_FALSE(b.WaitEvent(&ev, 500));
    EXPECT_EQ(b.NowMs(), 500u);
    EXPECT_FALSE(b.WaitEvent(&ev, -1));
    EXPECT_EQ(b.NowMs(), 500u);
    b.AdvanceClock(25);
    HostEvent key;
    key.kind = HostEventKind::KeyDown;
    b.Inject(key);
    ASSERT_TRUE(b.WaitEvent(&ev, 0));
    EXPECT_EQ(ev.kind, HostEventKind::KeyDown);
    EXPECT_EQ(ev.time, 525u);
}

TEST(UserHeadlessBackend, TheIdleHookRunsOnlyForAWaitThatMayBlock)
{
    HeadlessBackend b;
    int calls = 0;
    b.SetIdleHook([&] {
        calls++;
        HostEvent ev;
        ev.kind = HostEventKind::ButtonDown;
        ev.x = 3;
        b.Inject(ev);
    });
    HostEvent ev;
    EXPECT_FALSE(b.WaitEvent(&ev, 0));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(b.WaitEvent(&ev, -1));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.kind, HostEventKind::ButtonDown);
    EXPECT_EQ(b.PointerX(), 3);
}

TEST(UserHeadlessBackend, RealTimeModeWakesItsDescriptor)
{
    HeadlessBackend b(HeadlessBackend::Mode::RealTime);
    ASSERT_GE(b.EventFd(), 0);
    pollfd p{b.EventFd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
    HostEvent ev;
    ev.kind = HostEventKind::Wake;
    b.Inject(ev);
    EXPECT_EQ(poll(&p, 1, 0), 1);
    HostEvent got;
    EXPECT_TRUE(b.WaitEvent(&got, 0));
    EXPECT_FALSE(b.WaitEvent(&got, 0));
    EXPECT_EQ(poll(&p, 1, 0), 0);
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(UserHeadlessBackend, PngFilesHoldTheStoredScanlines)
{
    const uint32_t px[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000000};
    std::vector<uint8_t> png = win16::EncodePng(3, 2, px);
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(BE32(&png[8]), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BE32(&png[16]), 3u);
    EXPECT_EQ(BE32(&png[20]), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    // The end chunk and its well-known checksum.
    EXPECT_EQ(std::vector<uint8_t>(png.end() - 12, png.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
    // The picture data: a zlib header, one stored block of the filtered rows, Adler-32.
    size_t idat = 8 + 25;
    uint32_t len = BE32(&png[idat]);
    EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const uint8_t* z = &png[idat + 8];
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[2], 1);  // the last block, stored
    uint16_t n = uint16_t(z[3] | z[4] << 8);
    EXPECT_EQ(n, 2 * (1 + 3 * 3));
    EXPECT_EQ(uint16_t(z[5] | z[6] << 8), uint16_t(~n));
    std::vector<uint8_t> rows(z + 7, z + 7 + n);
    EXPECT_EQ(rows, (std::vector<uint8_t>{0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF,
                                          0, 0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF, 0, 0, 0}));
    uint32_t a = 1, b = 0;
    for (uint8_t c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(BE32(z + 7 + n), (b << 16) | a);
    EXPECT_EQ(len, 2u + 5 + n + 4);
}

TEST(UserHeadlessBackend, ScreenshotsAsPngAndBmp)
{
    HeadlessBackend b(HeadlessBackend::Mode::Virtual, 5, 3);
    Shown(b, 0, 0, 2, 1, 0x010203);
    char dir[] = "/tmp/headless-shot-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string png = std::string(dir) + "/s.png", bmp = std::string(dir) + "/s.BMP";
    ASSERT_TRUE(b.Screenshot(png));
    ASSERT_TRUE(b.Screenshot(bmp));
    std::vector<uint8_t> p = ReadAll(png), m = ReadAll(bmp);
    EXPECT_EQ(p[1], 'P');
    ASSERT_EQ(m.size(), 54u + 3 * 16);  // rows of 15 bytes padded to 16
    EXPECT_EQ(m[0], 'B');
    // Bottom-up: the top row, with the surface's pixel in blue-green-red order, comes last.
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 54 + 32, m.begin() + 54 + 38),
              (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
    std::remove(png.c_str());
    std::remove(bmp.c_str());
    rmdir(dir);
}

}  // namespace
