// Objects for handles: temporary wrappers live until idle and never free what they wrap; the
// objects a program owns free their handles; class names stand for class attributes.
#include "FrameworkFixture.h"
#include "platform/common/Handles.h"
#include "platform/framework/HandleMaps.h"

namespace {

using win16::framework::TemporaryObjectCount;

class ObjectsTest : public FrameworkTest {
protected:
    CWinApp app;
};

TEST_F(ObjectsTest, TemporaryWindowsLastUntilIdleAndLeaveTheWindowAlone)
{
    HWND plain = CreatePlainWindow();
    ASSERT_NE(plain, 0);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(0), nullptr);
    EXPECT_GT(TemporaryObjectCount(), 0u);

    app.OnIdle(0);

    EXPECT_EQ(TemporaryObjectCount(), 0u);
    EXPECT_TRUE(::IsWindow(plain));
    ::DestroyWindow(plain);
}

TEST_F(ObjectsTest, APermanentObjectIsPreferredAndDetachForgetsIt)
{
    HWND plain = CreatePlainWindow();
    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(plain));
    EXPECT_FALSE(wnd.Attach(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &wnd);
    EXPECT_EQ(wnd.Detach(), plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_TRUE(::IsWindow(plain));  // the detached object's destructor leaves it
    ::DestroyWindow(plain);
}

TEST_F(ObjectsTest, SelectingHandsBackThePreviousObjectAsAWrapperOfItsKind)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = mem.SelectObject(&red);
    ASSERT_NE(oldPen, nullptr);
    CPen* back = mem.SelectObject(oldPen);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_hObject, red.m_hObject);

    CGdiObject* oldBrush = mem.SelectStockObject(BLACK_BRUSH);
    EXPECT_NE(dynamic_cast<CBrush*>(oldBrush), nullptr);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Small Fonts"));
    EXPECT_NE(mem.SelectObject(&font), nullptr);
    mem.SelectObject(&red);

    app.OnIdle(0);

    // The wrapper of the pen went at idle; the pen itself is still the program's.
    LOGPEN lp{};
    EXPECT_EQ(::GetObject(red.m_hObject, sizeof lp, &lp), (INT16)sizeof lp);
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
}

TEST_F(ObjectsTest, OwnedObjectsFreeTheirHandles)
{
    HDC memDC;
    HGDIOBJ pen;
    {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        memDC = mem.m_hDC;
        CPen p(PS_SOLID, 1, RGB(0, 0, 255));
        pen = p.m_hObject;
    }
    EXPECT_EQ(win16::HandleObject(memDC, win16::HandleKind::DC), nullptr);
    EXPECT_EQ(win16::HandleObject(pen, win16::HandleKind::Pen), nullptr);

    // A wrapper of a DC the program did not make leaves it alone.
    HWND plain = CreatePlainWindow();
    HDC windowDC = ::GetDC(plain);
    {
        CDC dc;
        dc.Attach(windowDC);
    }
    EXPECT_NE(win16::HandleObject(windowDC, win16::HandleKind::DC), nullptr);
    ::ReleaseDC(plain, windowDC);
    ::DestroyWindow(plain);
}

TEST_F(ObjectsTest, ASubmenuWrapperDoesNotDestroyTheSubmenu)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu("SKIMBELL"));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    HMENU h = popup->m_hMenu;
    INT16 items = ::GetMenuItemCount(h);
    EXPECT_GT(items, 0);
    app.OnIdle(0);
    EXPECT_EQ(::GetMenuItemCount(h), items);
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, 0);
}

TEST_F(ObjectsTest, RegisteredClassNamesStandForTheirAttributes)
{
    HCURSOR arrow = ::LoadCursor(0, IDC_ARROW);
    const char* a = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, arrow);
    const char* b = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, arrow);
    const char* c = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, arrow);
    const char* d = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, 0);
    EXPECT_EQ(a, b);
    EXPECT_STRNE(a, c);
    EXPECT_STRNE(a, d);
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), c, &wc));
    EXPECT_EQ(wc.lpfnWndProc, AfxWndProc);
    EXPECT_EQ(wc.style, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    EXPECT_EQ(wc.hCursor, arrow);

    // A window of the class made without an object takes the default processing.
    HWND h = ::CreateWindow(c, "Bare", WS_POPUP, 0, 0, 10, 10, 0, 0, AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    EXPECT_STREQ(text, "Bare");
    ::DestroyWindow(h);
}

TEST_F(ObjectsTest, SetWindowPosTakesThePlacesOfTheZOrder)
{
    EXPECT_EQ(CWnd::wndTopMost.m_hWnd, HWND_TOPMOST);
    EXPECT_EQ(CWnd::wndNoTopMost.m_hWnd, HWND_NOTOPMOST);
    EXPECT_EQ(CWnd::wndBottom.m_hWnd, HWND_BOTTOM);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, 0, 0));
    EXPECT_TRUE(wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(::GetWindowLong(wnd.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(wnd.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(::GetWindowLong(wnd.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

}  // namespace
