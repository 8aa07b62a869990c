#include "dialogs/RunDlg.h"

CRunDlg::CRunDlg(CWnd* parent) : m_pParent(parent) {}

// FIXME: the dialog itself (template 110) is still to come; until then it ends as Cancel.
INT16 CRunDlg::DoModal()
{
    (void)m_pParent;
    return IDCANCEL;
}
