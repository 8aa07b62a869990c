#include "dialogs/PropertiesDlg.h"

CPropertiesDlg::CPropertiesDlg(CWnd* parent) : m_pParent(parent) {}

// FIXME: the dialog itself (template 111) is still to come; until then it ends as Cancel.
INT16 CPropertiesDlg::DoModal()
{
    (void)m_pParent;
    return IDCANCEL;
}
