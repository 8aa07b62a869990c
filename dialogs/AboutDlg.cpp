#include "dialogs/AboutDlg.h"

CAboutDlg::CAboutDlg(CWnd* parent) : m_pParent(parent) {}

// FIXME: the dialog itself (template 109) is still to come; until then it ends as Cancel.
INT16 CAboutDlg::DoModal()
{
    (void)m_pParent;
    return IDCANCEL;
}
