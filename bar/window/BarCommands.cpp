// How the bar reacts to the user and to its buttons: the menu box and the drop box, pulling up
// and dropping down, activation, the menu commands, dropped files and the private messages.
#include "bar/app/BarWnd.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/Messages.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/RunDlg.h"

void CBarWnd::ShowButtons(INT16 cmd)
{
    for (UINT i = 0; i < m_nButtons; ++i)
        ::ShowWindow(m_pButtons[i]->m_hWnd, cmd);
}

void CBarWnd::PullUpBar()
{
    if (!m_bDropped)
        return;
    m_bDropped = FALSE;
    ShowButtons(SW_HIDE);
    ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), PulledUpHeight(), TRUE);
    ::UpdateWindow(m_hWnd);
}

void CBarWnd::DropDownBar()
{
    if (m_bDropped)
        return;
    m_bDropped = TRUE;
    ShowButtons(SW_SHOW);
    ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), DroppedHeight(), TRUE);
    ::UpdateWindow(m_hWnd);
}

void CBarWnd::OnLButtonDown(UINT flags, CPoint point)
{
    INT16 f = m_nFrameWidth;
    INT16 s = m_nCaptionHeight;
    CRect client;
    GetClientRect(&client);
    if (point.x < s + f && point.y < s + f) {
        // The menu opens below the menu box, its left edge at the box's lower-left corner.
        CPoint corner((INT16)(f - 1), (INT16)(s + f - 1));
        ClientToScreen(&corner);
        ::TrackPopupMenu(::GetSubMenu(m_menu.m_hMenu, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x,
                         corner.y, 0, m_hWnd, nullptr);
    } else if (point.x > client.right - s - f && point.y < s + f) {
        if (m_bDropped)
            PullUpBar();
        else
            DropDownBar();
    } else {
        CFrameWnd::OnLButtonDown(flags, point);
    }
}

void CBarWnd::OnLButtonDblClk(UINT, CPoint point)
{
    if (point.x >= m_nCaptionHeight + m_nFrameWidth || point.y >= m_nCaptionHeight + m_nFrameWidth)
        return;
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        WriteSettings(TRUE);
    else
        CloseBar();
}

void CBarWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBarWnd::OnActivateApp(BOOL active, HTASK task)
{
    CFrameWnd::OnActivateApp(active, task);
    if (!m_bDropDown) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    if (!active) {
        PullUpBar();
        return;
    }
    // The click that activates the program may land on the drop box, which toggles the bar by
    // itself: dropping down here as well would drop it and pull it up again.
    CRect rect;
    GetWindowRect(&rect);
    INT16 f = m_nFrameWidth;
    INT16 s = m_nCaptionHeight;
    CRect dropBox((INT16)(rect.right - f - s), (INT16)(rect.top + f), (INT16)(rect.right - f),
                  (INT16)(rect.top + f + s));
    DWORD pos = ::GetMessagePos();
    CPoint cursor((INT16)LOWORD(pos), (INT16)HIWORD(pos));
    if (!dropBox.PtInRect(cursor))
        DropDownBar();
}

void CBarWnd::OnNew()
{
    if (InsertButton(0, 0, ""))
        m_pButtons[0]->ShowProperties(TRUE);
}

void CBarWnd::OnOptions()
{
    COptionsDlg dialog(this);
    dialog.m_bOnTop = m_bOnTop;
    dialog.m_bSaveSettings = m_bSaveSettings;
    dialog.m_bDropDown = m_bDropDown;
    dialog.m_bCaptionize = m_bCaptionize;
    dialog.DoModal();
    m_bOnTop = dialog.m_bOnTop;
    m_bSaveSettings = dialog.m_bSaveSettings;
    m_bDropDown = dialog.m_bDropDown;
    m_bCaptionize = dialog.m_bCaptionize;
    ::SetWindowPos(m_hWnd, m_bOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (dialog.m_bSaveNow)
        WriteSettings(TRUE);
}

void CBarWnd::OnAbout()
{
    CAboutDlg dialog(this);
    dialog.DoModal();
}

void CBarWnd::OnRun()
{
    CRunDlg dialog(this);
    dialog.DoModal();
}

void CBarWnd::OnHelp()
{
    ::WinHelp(m_hWnd, m_strHlpPath, HELP_INDEX, 0);
}

void CBarWnd::OnDeletePressed()
{
    DeletePressedButton();
}

void CBarWnd::OnDropFiles(HDROP drop)
{
    POINT point{};
    ::DragQueryPoint(drop, &point);
    UINT count = ::DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // A longer path cannot be kept in a button; cut, it would start nothing.
        if (::DragQueryFile(drop, i, nullptr, 0) > BUTTON_TEXT_SIZE - 1) {
            ShowMessage(this, IDS_PATHTOOLONG, MB_ICONSTOP);
            continue;
        }
        char path[BUTTON_TEXT_SIZE];
        ::DragQueryFile(drop, i, path, sizeof path);
        InsertButton(point.x, point.y, path);
    }
    ::DragFinish(drop);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

LRESULT CBarWnd::OnButtonMoved(WPARAM wParam, LPARAM lParam)
{
    return MoveButton(wParam, (INT16)LOWORD(lParam), (INT16)HIWORD(lParam));
}

LRESULT CBarWnd::OnSaveButtons(WPARAM, LPARAM)
{
    return (LRESULT)(INT16)SaveButtons();
}

LRESULT CBarWnd::OnRemoveButton(WPARAM wParam, LPARAM)
{
    DeleteButton(wParam);
    return 1;
}

LRESULT CBarWnd::OnLaunched(WPARAM, LPARAM)
{
    if (m_bCaptionize && m_bDropped)
        PullUpBar();
    return 1;
}
