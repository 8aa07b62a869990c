// The Run dialog: starts any command line with a chosen show state.
#pragma once

#include "platform/framework/afxwin.h"

class CRunDlg {
public:
    explicit CRunDlg(CWnd* parent);
    INT16 DoModal();

private:
    CWnd* m_pParent;
};
