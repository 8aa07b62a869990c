// Start-up: one instance only, the dialog colours, the three window classes, then the bar.
#include "bar/app/BarApp.h"

#include "bar/app/BarWnd.h"
#include "dialogs/Credits.h"
#include "dialogs/Messages.h"

BOOL CBarApp::InitInstance()
{
    if (m_hPrevInstance) {
        ShowMessage(nullptr, IDS_ALREADYRUNNING, MB_ICONSTOP);
        return TRUE;  // no main window: the message loop ends the program at once
    }

    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));

    RegisterCreditsClass();
    RegisterBarClass();
    RegisterButtonClass();

    CBarWnd* bar = new CBarWnd;
    if (!bar->m_hWnd) {
        // Creation failed and was reported; without a window there is nothing to run.
        delete bar;
        return TRUE;
    }
    m_pMainWnd = bar;
    ::ShowWindow(bar->m_hWnd, SW_SHOWNORMAL);
    ::UpdateWindow(bar->m_hWnd);
    return TRUE;
}
