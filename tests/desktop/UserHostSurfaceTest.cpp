// What the host learns of each top-level window: which ones stand on the desktop as accessories
// (out of the taskbar, on every workspace) and which are ordinary windows of a task.
#include <gtest/gtest.h>

#include "support/MessageLog.h"
#include "support/TestDesktop.h"
#include "platform/gdi/GdiInternal.h"

namespace {

struct SurfaceCase {
    const char* name;
    DWORD style;
    bool owned;
    bool accessory;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class HostSurface : public ::testing::TestWithParam<SurfaceCase> {
protected:
    TestDesktop desk;
};

TEST_P(HostSurface, OnlyAnUnownedPopupWithoutCaptionIsAnAccessory)
{
    const SurfaceCase& c = GetParam();
    MessageLog::RegisterClass("Rec");
    HWND owner = CreateWindow("Rec", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 200, 100, 0, 0, 0, nullptr);
    HWND w = CreateWindow("Rec", "W", c.style | WS_VISIBLE, 100, 100, 200, 100, c.owned ? owner : 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    desk.Pump();
    const win16::HeadlessBackend::SurfaceState* s = desk.Backend().Surface(desk.Backend().SurfaceAt(150, 150));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->desc.accessory, c.accessory);
    EXPECT_EQ(s->desc.kind, win16::SurfaceKind::Normal);
    EXPECT_FALSE(desk.Backend().Surface(desk.Backend().SurfaceAt(650, 450))->desc.accessory);
}

INSTANTIATE_TEST_SUITE_P(Styles, HostSurface, ::testing::Values(
    SurfaceCase{"PopupWithoutCaption", WS_POPUP | WS_CLIPCHILDREN, false, true},
    SurfaceCase{"PopupWithBorderOnly", WS_POPUP | WS_BORDER, false, true},
    SurfaceCase{"PopupWithCaption", WS_POPUP | WS_CAPTION, false, false},
    SurfaceCase{"OwnedPopup", WS_POPUP, true, false},
    SurfaceCase{"Overlapped", WS_OVERLAPPEDWINDOW, false, false}),
    [](const ::testing::TestParamInfo<SurfaceCase>& info) { return std::string(info.param.name); });

TEST(HostSurfaceBoxes, AMessageBoxWithoutOwnerIsAnOrdinaryDialog)
{
    TestDesktop desk;
    bool seen = false;
    HWND shown = 0;
    desk.AnswerBoxes([&](const TestDesktop::Box& box) {
        shown = box.hwnd;
        return 0;
    });
    // Looked at once the box waits for its answer: the host shows it with its first picture.
    desk.WhenIdle([&] {
        RECT r;
        GetWindowRect(shown, &r);
        const win16::HeadlessBackend::SurfaceState* s =
            desk.Backend().Surface(desk.Backend().SurfaceAt(r.left + 5, r.top + 5));
        if (s) {
            seen = true;
            EXPECT_FALSE(s->desc.accessory);
            EXPECT_EQ(s->desc.kind, win16::SurfaceKind::Dialog);
        }
        desk.Key(VK_RETURN);
    });
    MessageBox(0, "Text", "Title", MB_OK);
    EXPECT_TRUE(seen);
}

// The host shows the class icon for a window of ours: its colour where the mask draws it,
// transparent elsewhere; a class without an icon gives the host none.
TEST(HostSurfaceIcon, IsTheClassIconWithItsMask)
{
    TestDesktop desk;
    win16::gdi::IconImage image;
    image.width = image.height = 32;
    image.color.assign(32 * 32, 0xFF0000);
    image.mask.assign(32 * 32, 0);
    image.mask[0] = image.mask[33] = 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hIcon = win16::gdi::CreateIconFromImage(image);
    wc.lpszClassName = "WithIcon";
    ASSERT_TRUE(RegisterClass(&wc));
    wc.hIcon = 0;
    wc.lpszClassName = "WithoutIcon";
    ASSERT_TRUE(RegisterClass(&wc));
    CreateWindow("WithIcon", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100, 0, 0, 0, nullptr);
    CreateWindow("WithoutIcon", "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 100, 0, 0, 0, nullptr);
    desk.Pump();
    const win16::SurfaceIcon& icon = desk.Backend().Surface(desk.Backend().SurfaceAt(150, 150))->icon;
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.argb.size(), 32u * 32u);
    EXPECT_EQ(icon.argb[0], 0u);
    EXPECT_EQ(icon.argb[33], 0u);
    EXPECT_EQ(icon.argb[1], 0xFFFF0000u);
    EXPECT_EQ(icon.argb[32 * 32 - 1], 0xFFFF0000u);
    EXPECT_TRUE(desk.Backend().Surface(desk.Backend().SurfaceAt(550, 150))->icon.argb.empty());

    // A class icon set later reaches the host too.
    image.color.assign(32 * 32, 0x0000FF);
    SetClassWord(FindWindow("WithoutIcon", nullptr), GCW_HICON, WORD(win16::gdi::CreateIconFromImage(image)));
    const win16::SurfaceIcon& later = desk.Backend().Surface(desk.Backend().SurfaceAt(550, 150))->icon;
    ASSERT_EQ(later.argb.size(), 32u * 32u);
    EXPECT_EQ(later.argb[1], 0xFF0000FFu);
}

}  // namespace

// The host puts a window on the screen once its picture is whole, children included: never a
// blank, nor a picture that builds up as its parts paint.
namespace firstpicture {

int g_paintsLeft = 0;  // a window that invalidates itself at each of its next paints

LRESULT CALLBACK RedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    if (g_paintsLeft > 0) {
        --g_paintsLeft;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

void RegisterRed()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = RedProc;
    wc.hInstance = 0;
    wc.lpszClassName = "FirstPictureRed";
    RegisterClass(&wc);
}

}  // namespace firstpicture

TEST(HostSurfaceShow, AWindowIsShownWithItsWholeFirstPicture)
{
    TestDesktop desk;
    firstpicture::RegisterRed();
    MessageLog::RegisterClass("FirstPictureTop", 0, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HWND top = CreateWindow("FirstPictureTop", "Top", WS_POPUP, 100, 100, 200, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindow("FirstPictureRed", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 0, 0, nullptr);
    ASSERT_NE(child, 0);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);  // the top-level paints; its child is still to paint
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(desk.Backend().SurfaceAt(150, 150), 0u) << "on the screen before its child painted";

    desk.Pump();
    const win16::HeadlessBackend::SurfaceState* s = desk.Backend().Surface(desk.Backend().SurfaceAt(150, 150));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->presents, 1) << "the first picture went to the host in parts";
    EXPECT_EQ(s->pixels[size_t(20) * 200 + 20], 0xFF0000u) << "the child";
    EXPECT_EQ(s->pixels[size_t(80) * 200 + 150], 0xFFFFFFu) << "the top-level's background";

    // Hidden and shown again, it waits for its picture again.
    ShowWindow(top, SW_HIDE);
    desk.Pump();
    EXPECT_EQ(desk.Backend().SurfaceAt(150, 150), 0u);
    ShowWindow(top, SW_SHOW);
    EXPECT_EQ(desk.Backend().SurfaceAt(150, 150), 0u);
    desk.Pump();
    EXPECT_NE(desk.Backend().SurfaceAt(150, 150), 0u);
}

// A window that keeps asking to paint is shown all the same once a moment has passed.
TEST(HostSurfaceShow, AWindowThatKeepsPaintingIsShownAfterAMoment)
{
    TestDesktop desk;
    firstpicture::RegisterRed();
    HWND top = CreateWindow("FirstPictureRed", "Top", WS_POPUP, 100, 100, 200, 100, 0, 0, 0, nullptr);
    ASSERT_NE(top, 0);
    firstpicture::g_paintsLeft = 100000;
    ShowWindow(top, SW_SHOW);
    MSG msg;
    for (int i = 0; i < 1000 && !desk.Backend().SurfaceAt(150, 150); ++i) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        desk.Backend().AdvanceClock(1);
    }
    EXPECT_NE(desk.Backend().SurfaceAt(150, 150), 0u);
    EXPECT_GT(firstpicture::g_paintsLeft, 0);
    firstpicture::g_paintsLeft = 0;
    desk.Pump();
}
