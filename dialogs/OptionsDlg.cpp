#include "dialogs/OptionsDlg.h"

COptionsDlg::COptionsDlg(CWnd* parent) : m_pParent(parent) {}

// FIXME: the dialog itself (template 103) is still to come; until then it ends as Cancel.
INT16 COptionsDlg::DoModal()
{
    (void)m_pParent;
    m_bSaveNow = 0;
    return IDCANCEL;
}
