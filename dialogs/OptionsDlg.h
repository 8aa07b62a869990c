// The Options dialog: the four behaviour switches of the bar, and whether to save them at once.
#pragma once

#include "platform/framework/afxwin.h"

class COptionsDlg {
public:
    explicit COptionsDlg(CWnd* parent);
    INT16 DoModal();

    BOOL m_bDropDown = 0;
    BOOL m_bOnTop = 0;
    BOOL m_bCaptionize = 0;
    BOOL m_bSaveSettings = 0;
    BOOL m_bSaveNow = 0;

private:
    CWnd* m_pParent;
};
