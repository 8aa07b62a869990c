#include "dialogs/Messages.h"

INT16 ShowMessageArgs(CWnd* owner, UINT id, unsigned style, ...)
{
    CString format;
    format.LoadString(id);

    char text[128 + 1];
    va_list args;
    va_start(args, style);
    wvsnprintf16(text, sizeof text, format, args);
    va_end(args);

    CString title;
    title.LoadString(IDS_PRODUCT);
    return ::MessageBox(owner ? owner->m_hWnd : 0, text, title, UINT(style));
}
