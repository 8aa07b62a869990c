// The dialog manager and the standard controls: a template of our own run modally, the
// keyboard interface (Tab, arrows in a group, Enter, Escape, mnemonics), and what the controls
// do under the pointer and the keyboard.
#include <map>

#include "UiTestSupport.h"
#include "platform/user/Dialog.h"

namespace {

using uitest::Center;
using uitest::ScreenRectOf;

enum : uint16_t { kEdit = 101, kCheck = 102, kRadio1 = 103, kRadio2 = 104, kRadio3 = 105, kList = 106, kLabel = 107, kPush = 108 };

// Every control of a compiled template is a visible child.
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

const win16res::DialogItem kItems[] = {
    {"STATIC", "&Name:", kLabel, kVisible | SS_LEFT, 4, 6, 30, 8},
    {"EDIT", "", kEdit, kVisible | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 4, 100, 12},
    {"BUTTON", "&Check", kCheck, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 4, 22, 60, 10},
    {"BUTTON", "&First", kRadio1, kVisible | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 4, 36, 50, 10},
    {"BUTTON", "&Second", kRadio2, kVisible | BS_AUTORADIOBUTTON, 4, 48, 50, 10},
    {"BUTTON", "&Third", kRadio3, kVisible | BS_AUTORADIOBUTTON, 4, 60, 50, 10},
    {"LISTBOX", "", kList, kVisible | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 70, 22, 70, 50},
    {"BUTTON", "&Push", kPush, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 150, 4, 40, 14},
    {"BUTTON", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 22, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 150, 40, 40, 14},
};
const win16res::Dialog kTemplate = {
    {1, nullptr}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    10, 10, 200, 80, "Test Dialog", "Helv", 8, kItems, sizeof kItems / sizeof kItems[0]};

// What the dialog procedure saw.
struct Seen {
    HWND dialog = 0;
    HWND initFocusParam = 0;
    LPARAM initParam = 0;
    std::vector<std::pair<UINT, UINT>> commands;  // id, notification code
};
Seen* g_seen = nullptr;

BOOL TestDlgProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    Seen& s = *g_seen;
    switch (msg) {
    case WM_INITDIALOG:
        s.dialog = hwnd;
        s.initFocusParam = HWND(w);
        s.initParam = l;
        SendDlgItemMessage(hwnd, kList, LB_ADDSTRING, 0, PtrToLParam("alpha"));
        SendDlgItemMessage(hwnd, kList, LB_ADDSTRING, 0, PtrToLParam("beta"));
        SendDlgItemMessage(hwnd, kList, LB_ADDSTRING, 0, PtrToLParam("gamma"));
        return TRUE;
    case WM_COMMAND:
        s.commands.emplace_back(w, HIWORD(l));
        if (w == IDOK || w == IDCANCEL)
            EndDialog(hwnd, INT16(w));
        return TRUE;
    default:
        return FALSE;
    }
}

class UiDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = uitest::CreateRecorder("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 500, 400);
        desk.Pump();
        g_seen = &seen;
    }
    void TearDown() override { g_seen = nullptr; }

    INT16 Run(std::function<void()> step, LPARAM param = 0x1234)
    {
        desk.WhenIdle(std::move(step));
        return win16::user::DialogBoxFromTemplate(kTemplate, owner, uitest::Instance(), TestDlgProc, param);
    }
    HWND Item(uint16_t id) { return GetDlgItem(seen.dialog, INT16(id)); }
    void ClickOn(uint16_t id)
    {
        POINT p = Center(ScreenRectOf(Item(id)));
        desk.Click(p.x, p.y);
    }
    std::vector<UINT> Clicks()
    {
        std::vector<UINT> ids;
        for (auto [id, code] : seen.commands)
            if (code == BN_CLICKED)
                ids.push_back(id);
        return ids;
    }

    TestDesktop desk;
    HWND owner = 0;
    Seen seen;
};

TEST_F(UiDialog, InitialisationFocusAndTheOwner)
{
    HWND focus = 0, edit = 0;
    BOOL ownerEnabled = TRUE;
    INT16 result = Run([&] {
        focus = GetFocus();
        edit = Item(kEdit);
        ownerEnabled = IsWindowEnabled(owner);
        uitest::Picture(desk, "dialog.png");
        EndDialog(seen.dialog, 77);
    });
    EXPECT_EQ(result, 77);
    EXPECT_EQ(seen.initParam, 0x1234);
    EXPECT_EQ(seen.initFocusParam, edit);  // the first tab stop
    EXPECT_EQ(focus, edit);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen.dialog));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(UiDialog, SizesComeFromDialogUnits)
{
    RECT client{}, mapped{0, 0, 200, 80};
    LONG base = 0;
    Run([&] {
        GetClientRect(seen.dialog, &client);
        MapDialogRect(seen.dialog, &mapped);
        base = GetDialogBaseUnits();
        EndDialog(seen.dialog, IDOK);
    });
    EXPECT_EQ(client.right, mapped.right);
    EXPECT_EQ(client.bottom, mapped.bottom);
    EXPECT_GT(mapped.right, 200);  // 4 units make an average character of at least 5 pixels
    EXPECT_GT(LOWORD(base), 0);
    EXPECT_GT(HIWORD(base), 0);
}

TEST_F(UiDialog, EnterPressesTheDefaultButtonOrTheFocusedOne)
{
    EXPECT_EQ(Run([&] { desk.Key(VK_RETURN); }), IDOK);
    seen.commands.clear();
    EXPECT_EQ(Run([&] {
        SetFocus(Item(kPush));
        desk.Key(VK_RETURN);
        desk.WhenIdle([&] { desk.Key(VK_ESCAPE); });
    }), IDCANCEL);
    EXPECT_EQ(Clicks(), (std::vector<UINT>{kPush, IDCANCEL}));
}

TEST_F(UiDialog, TabAndShiftTabVisitTheTabStopsInTemplateOrder)
{
    std::vector<INT16> visited;
    std::vector<std::pair<UINT, bool>> keys(7, {VK_TAB, false});
    keys.insert(keys.end(), 3, {VK_TAB, true});
    size_t next = 0;
    std::function<void()> step = [&] {
        if (next > 0)
            visited.push_back(GetDlgCtrlID(GetFocus()));
        if (next == keys.size()) {
            EndDialog(seen.dialog, IDOK);
            return;
        }
        desk.Key(keys[next].first, keys[next].second);
        ++next;
        desk.WhenIdle(step);
    };
    Run(step);
    EXPECT_EQ(visited, (std::vector<INT16>{kCheck, kRadio1, kList, kPush, IDOK, IDCANCEL, kEdit,
                                           IDCANCEL, IDOK, kPush}));
}

TEST_F(UiDialog, TheFocusedPushButtonShowsTheDefaultFrame)
{
    // From the edit: Tab to Check, First, the list, Push, OK, Cancel, then back to the edit.
    std::vector<std::pair<LONG, LONG>> types;  // (OK, Push) after each Tab
    int tabs = 0;
    std::function<void()> step = [&] {
        if (tabs > 0)
            types.emplace_back(GetWindowLong(Item(IDOK), GWL_STYLE) & 0x0F,
                               GetWindowLong(Item(kPush), GWL_STYLE) & 0x0F);
        if (tabs == 7) {
            EndDialog(seen.dialog, IDOK);
            return;
        }
        ++tabs;
        desk.Key(VK_TAB);
        desk.WhenIdle(step);
    };
    Run(step);
    const LONG D = BS_DEFPUSHBUTTON, P = BS_PUSHBUTTON;
    EXPECT_EQ(types, (std::vector<std::pair<LONG, LONG>>{
                         {D, P}, {D, P}, {D, P}, {P, D}, {D, P}, {P, P}, {D, P}}));
}

TEST_F(UiDialog, ArrowsMoveInsideTheRadioGroupAndCheck)
{
    std::vector<UINT> checks;
    Run([&] {
        SetFocus(Item(kRadio1));
        desk.Key(VK_DOWN);
        desk.Key(VK_DOWN);
        desk.WhenIdle([&] {
            for (uint16_t id : {kRadio1, kRadio2, kRadio3})
                checks.push_back(IsDlgButtonChecked(seen.dialog, INT16(id)));
            checks.push_back(UINT(GetDlgCtrlID(GetFocus())));
            desk.Key(VK_DOWN);  // round the group to the first
            desk.WhenIdle([&] {
                checks.push_back(UINT(GetDlgCtrlID(GetFocus())));
                checks.push_back(IsDlgButtonChecked(seen.dialog, kRadio3));
                EndDialog(seen.dialog, IDOK);
            });
        });
    });
    EXPECT_EQ(checks, (std::vector<UINT>{0, 0, 1, kRadio3, kRadio1, 0}));
}

TEST_F(UiDialog, MnemonicsClickButtonsAndLabelsFocusTheirControl)
{
    UINT checked = 0;
    INT16 focusAfterLabel = 0;
    Run([&] {
        SetFocus(Item(kRadio1));
        desk.Key('C');  // the check box
        desk.WhenIdle([&] {
            checked = IsDlgButtonChecked(seen.dialog, kCheck);
            desk.Key('N');  // the label: the edit that follows it gets the focus
            desk.WhenIdle([&] {
                focusAfterLabel = GetDlgCtrlID(GetFocus());
                EndDialog(seen.dialog, IDOK);
            });
        });
    });
    EXPECT_EQ(checked, 1u);
    EXPECT_EQ(focusAfterLabel, kEdit);
    EXPECT_EQ(Clicks(), (std::vector<UINT>{kCheck}));
}

TEST_F(UiDialog, CheckBoxesAndRadioButtonsUnderThePointer)
{
    std::vector<UINT> states;
    Run([&] {
        ClickOn(kCheck);
        ClickOn(kRadio2);
        desk.WhenIdle([&] {
            states.push_back(IsDlgButtonChecked(seen.dialog, kCheck));
            states.push_back(IsDlgButtonChecked(seen.dialog, kRadio2));
            ClickOn(kCheck);
            ClickOn(kRadio3);
            desk.WhenIdle([&] {
                states.push_back(IsDlgButtonChecked(seen.dialog, kCheck));
                states.push_back(IsDlgButtonChecked(seen.dialog, kRadio2));
                states.push_back(IsDlgButtonChecked(seen.dialog, kRadio3));
                EndDialog(seen.dialog, IDOK);
            });
        });
    });
    EXPECT_EQ(states, (std::vector<UINT>{1, 1, 0, 0, 1}));
    EXPECT_EQ(Clicks(), (std::vector<UINT>{kCheck, kRadio2, kCheck, kRadio3}));
}

TEST_F(UiDialog, APressDraggedOffTheButtonDoesNotClick)
{
    Run([&] {
        RECT r = ScreenRectOf(Item(kPush));
        desk.Drag(r.left + 3, r.top + 3, r.left - 40, r.top + 3);
        desk.WhenIdle([&] { EndDialog(seen.dialog, IDOK); });
    });
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(UiDialog, RadioAndCheckHelpers)
{
    std::vector<UINT> got;
    Run([&] {
        CheckRadioButton(seen.dialog, kRadio1, kRadio3, kRadio2);
        for (uint16_t id : {kRadio1, kRadio2, kRadio3})
            got.push_back(IsDlgButtonChecked(seen.dialog, INT16(id)));
        CheckDlgButton(seen.dialog, kCheck, 1);
        got.push_back(IsDlgButtonChecked(seen.dialog, kCheck));
        got.push_back(UINT(SendDlgItemMessage(seen.dialog, kCheck, BM_GETCHECK, 0, 0)));
        got.push_back(IsDlgButtonChecked(seen.dialog, 999));
        EndDialog(seen.dialog, IDOK);
    });
    EXPECT_EQ(got, (std::vector<UINT>{0, 1, 0, 1, 1, 0}));
}

TEST_F(UiDialog, ItemTextsAndNumbers)
{
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {"42", FALSE, 42, TRUE},     {" 7 ", FALSE, 7, TRUE},     {"-5", TRUE, UINT(-5), TRUE},
        {"-5", FALSE, 0, FALSE},     {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
        {"32768", TRUE, 0, FALSE},   {"12a", FALSE, 0, FALSE},    {"", FALSE, 0, FALSE},
    };
    Run([&] {
        for (const Case& c : cases) {
            SetDlgItemText(seen.dialog, kEdit, c.text);
            BOOL ok = 2;
            UINT v = GetDlgItemInt(seen.dialog, kEdit, &ok, c.isSigned);
            EXPECT_EQ(ok, c.ok) << c.text;
            EXPECT_EQ(v, c.ok ? c.value : 0) << c.text;
        }
        SetDlgItemInt(seen.dialog, kEdit, UINT(-12), TRUE);
        char buf[8];
        EXPECT_EQ(GetDlgItemText(seen.dialog, kEdit, buf, sizeof buf), 3);
        EXPECT_STREQ(buf, "-12");
        SetDlgItemText(seen.dialog, kEdit, "abcdefghij");
        EXPECT_EQ(GetDlgItemText(seen.dialog, kEdit, buf, 5), 4);
        EXPECT_STREQ(buf, "abcd");
        EXPECT_EQ(GetDlgItemText(seen.dialog, 999, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, "");
        EndDialog(seen.dialog, IDOK);
    });
}

HBRUSH g_dialogBrush = 0;

BOOL ColouredDlgProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_DLG)
        return BOOL(g_dialogBrush);
    return TestDlgProc(h, m, w, l);
}

TEST_F(UiDialog, DialogColoursComeFromWmCtlColor)
{
    // The dialog answers CTLCOLOR_DLG with a brush of its own.
    g_dialogBrush = CreateSolidBrush(RGB(0, 128, 0));
    uint32_t pixel = 0;
    desk.WhenIdle([&] {
        RECT r = ScreenRectOf(Item(kRadio3));
        pixel = desk.Pixel(r.right + 2, r.bottom + 4);
        EndDialog(seen.dialog, IDOK);
    });
    win16::user::DialogBoxFromTemplate(kTemplate, owner, uitest::Instance(), ColouredDlgProc, 0);
    EXPECT_EQ(pixel, 0x008000u);
    DeleteObject(g_dialogBrush);
}

// The Run dialog's template (110) makes its group box before the radio buttons inside it.
TEST_F(UiDialog, ControlsInsideAGroupBoxShow)
{
    int ink = 0;
    HWND dialog = 0;
    desk.WhenIdle([&] {
        dialog = GetActiveWindow();
        ink = uitest::CountColor(desk, ScreenRectOf(GetDlgItem(dialog, 104)), 0x000000);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBox(uitest::Instance(), MAKEINTRESOURCE(110), owner, TestDlgProc), IDOK);
    EXPECT_GT(ink, 20);  // the circle and the text of "Normal"
}

TEST_F(UiDialog, ATemplateThatIsMissingFails)
{
    EXPECT_EQ(DialogBox(uitest::Instance(), MAKEINTRESOURCE(4242), owner, TestDlgProc), -1);
    EXPECT_EQ(CreateDialog(uitest::Instance(), "NOSUCH", owner, TestDlgProc), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
