// The dialog item helpers: texts and numbers of controls, check states, dialog units.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Dialog.h"
#include "UiClasses.h"

using namespace win16::user;

INT16 GetDlgItemText(HWND dialog, INT16 id, LPSTR buffer, INT16 maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        buffer[0] = 0;
        return 0;
    }
    return INT16(SendMessage(control, WM_GETTEXT, WPARAM(maxCount), PtrToLParam(buffer)));
}

void SetDlgItemText(HWND dialog, INT16 id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    if (control)
        SendMessage(control, WM_SETTEXT, 0, PtrToLParam(text ? text : ""));
}

UINT GetDlgItemInt(HWND dialog, INT16 id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char buf[64];
    if (GetDlgItemText(dialog, id, buf, sizeof buf) <= 0)
        return 0;
    const char* p = buf;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p - '0');
        if (value > 65535)
            return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    if (negative)
        value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
        return 0;
    if (translated)
        *translated = TRUE;
    return UINT(value);
}

void SetDlgItemInt(HWND dialog, INT16 id, UINT value, BOOL isSigned)
{
    char buf[16];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", int(INT16(value)));
    else
        std::snprintf(buf, sizeof buf, "%u", unsigned(value));
    SetDlgItemText(dialog, id, buf);
}

LRESULT SendDlgItemMessage(HWND dialog, INT16 id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, msg, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, INT16 id, UINT check)
{
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, INT16 id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

void CheckRadioButton(HWND dialog, INT16 firstId, INT16 lastId, INT16 checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(dialog, INT16(id), BM_SETCHECK, id == checkId ? 1 : 0, 0);
}

LONG GetDialogBaseUnits(void)
{
    int x, y;
    FontBaseUnits(0, &x, &y);
    return MAKELONG(x, y);
}

void MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect)
        return;
    int x, y;
    DialogUnits(dialog, &x, &y);
    rect->left = INT16(rect->left * x / 4);
    rect->right = INT16(rect->right * x / 4);
    rect->top = INT16(rect->top * y / 8);
    rect->bottom = INT16(rect->bottom * y / 8);
}
