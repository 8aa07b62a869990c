// The Program Item Properties dialog: edits one launch button's texts, icon and show state on
// copies that the caller hands in and reads back.
#pragma once

#include "platform/framework/afxwin.h"

class CPropertiesDlg {
public:
    explicit CPropertiesDlg(CWnd* parent);
    INT16 DoModal();

    CString m_strParameters;
    CString m_strIconFile;
    CString m_strWorkingDir;
    CString m_strFile;
    INT16 m_nIconIndex = -1;
    UINT m_nShowCmd = SW_SHOWNORMAL;

private:
    CWnd* m_pParent;
};
