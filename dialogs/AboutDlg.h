// The About dialog: free memory, system resources, coprocessor and disk space, and the credits.
#pragma once

#include "platform/framework/afxwin.h"

class CAboutDlg {
public:
    explicit CAboutDlg(CWnd* parent);
    INT16 DoModal();

private:
    CWnd* m_pParent;
};
