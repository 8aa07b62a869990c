// CDialog: the modal run attaches the object so that the template's controls exchange data with
// its members, IDOK and IDCANCEL end it through the virtual handlers, bound controls get their
// objects, and the dialog colours answer WM_CTLCOLOR.
#include <functional>
#include <string>

#include "FrameworkFixture.h"

namespace {

// The Run dialog's template (110): edits 101 and 102, radio buttons 104, 105 and 1040.
class ExchangeDlg : public CDialog {
public:
    explicit ExchangeDlg(CWnd* parent) : CDialog(110, parent) {}

    CString m_strProgram = "NOTEPAD.EXE";
    INT16 m_nNumber = -42;
    INT16 m_nShow = 1;
    CEdit m_edit;
    std::function<void(ExchangeDlg&)> atInit;
    bool okCalled = false;
    HWND hwndSeen = 0;

    BOOL OnInitDialog() override
    {
        hwndSeen = m_hWnd;
        CDialog::OnInitDialog();
        if (atInit)
            atInit(*this);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 101, m_edit);
        DDX_Text(dx, 101, m_strProgram);
        DDX_Text(dx, 102, m_nNumber);
        DDX_Radio(dx, 104, m_nShow);
    }
    void OnOK() override
    {
        okCalled = true;
        CDialog::OnOK();
    }
};

// The properties dialog's template (111): its owner-drawn list (130) asks for its item size
// while the dialog's controls are made, before WM_INITDIALOG.
class OwnerDrawDlg : public CDialog {
public:
    OwnerDrawDlg() : CDialog(111) {}
    std::string order;

    BOOL OnInitDialog() override
    {
        order += "init ";
        EndDialog(IDCANCEL);
        return CDialog::OnInitDialog();
    }

protected:
    afx_msg void OnMeasureItem(INT16 id, LPMEASUREITEMSTRUCT mis)
    {
        order += "measure " + std::to_string(id) + " ";
        mis->itemHeight = 46;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerDrawDlg, CDialog)
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

std::string ItemText(HWND dlg, INT16 id)
{
    char buf[64] = "";
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

class DialogTest : public FrameworkTest {
protected:
    void SetUp() override { ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0)); }

    CWinApp app;
    CWnd owner;
};

TEST_F(DialogTest, MembersGoIntoTheControlsAndComeBackOnOK)
{
    ExchangeDlg dlg(&owner);
    std::string program, number;
    UINT checked[3] = {};
    dlg.atInit = [&](ExchangeDlg& d) {
        EXPECT_EQ(CWnd::FromHandlePermanent(d.m_hWnd), &d);
        program = ItemText(d.m_hWnd, 101);
        number = ItemText(d.m_hWnd, 102);
        checked[0] = ::IsDlgButtonChecked(d.m_hWnd, 104);
        checked[1] = ::IsDlgButtonChecked(d.m_hWnd, 105);
        checked[2] = ::IsDlgButtonChecked(d.m_hWnd, 1040);
        // The bound edit is the member object, and its messages pass through the framework.
        EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, 101)), &d.m_edit);
        d.m_edit.SetWindowText("WRITE.EXE");
        ::SetDlgItemText(d.m_hWnd, 102, " 17 ");
        ::CheckRadioButton(d.m_hWnd, 104, 1040, 1040);
        d.PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(program, "NOTEPAD.EXE");
    EXPECT_EQ(number, "-42");
    EXPECT_EQ(checked[0], 0u);
    EXPECT_EQ(checked[1], 1u);
    EXPECT_EQ(checked[2], 0u);
    EXPECT_TRUE(dlg.okCalled);
    EXPECT_STREQ(dlg.m_strProgram, "WRITE.EXE");
    EXPECT_EQ(dlg.m_nNumber, 17);
    EXPECT_EQ(dlg.m_nShow, 2);
    // The dialog and its bound control have let go of their windows.
    EXPECT_EQ(dlg.m_hWnd, 0);
    EXPECT_EQ(dlg.m_edit.m_hWnd, 0);
    EXPECT_FALSE(::IsWindow(dlg.hwndSeen));
}

TEST_F(DialogTest, CancelEndsWithoutTakingTheControls)
{
    ExchangeDlg dlg(&owner);
    dlg.atInit = [](ExchangeDlg& d) {
        ::SetDlgItemText(d.m_hWnd, 101, "CHANGED");
        d.PostMessage(WM_CLOSE);  // the dialog manager turns it into IDCANCEL
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.okCalled);
    EXPECT_STREQ(dlg.m_strProgram, "NOTEPAD.EXE");
}

TEST_F(DialogTest, TheDialogColoursAnswerForTheDialogItsStaticsAndButtons)
{
    app.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 128));
    ASSERT_NE(AfxDialogBrush(), 0);
    std::vector<std::pair<UINT, HBRUSH>> answers;
    COLORREF text = 0, back = 0;
    ExchangeDlg dlg(&owner);
    dlg.atInit = [&](ExchangeDlg& d) {
        HDC hdc = ::GetDC(d.m_hWnd);
        for (UINT type : {CTLCOLOR_DLG, CTLCOLOR_STATIC, CTLCOLOR_BTN, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX}) {
            LRESULT r = ::SendMessage(d.m_hWnd, WM_CTLCOLOR, hdc, MAKELPARAM(::GetDlgItem(d.m_hWnd, 104), type));
            answers.emplace_back(type, (HBRUSH)r);
            if (type == CTLCOLOR_STATIC) {
                text = ::GetTextColor(hdc);
                back = ::GetBkColor(hdc);
            }
        }
        ::ReleaseDC(d.m_hWnd, hdc);
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    for (auto [type, brush] : answers) {
        bool expectDialogBrush = type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC || type == CTLCOLOR_BTN;
        EXPECT_EQ(brush == AfxDialogBrush(), expectDialogBrush) << "type " << type;
        EXPECT_NE(brush, 0) << "type " << type;
    }
    EXPECT_EQ(text, RGB(0, 0, 128));
    EXPECT_EQ(back, RGB(192, 192, 192));
}

TEST_F(DialogTest, MessagesBeforeInitDialogReachTheMap)
{
    OwnerDrawDlg dlg;  // no parent: the dialog belongs to the main window, here none
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.order, "measure 130 init ");
}

}  // namespace
