// MessageBox: a modal dialog in the Windows 3.1 look. The icon stands at the left, the text is
// broken into lines at word boundaries (at most five eighths of the screen wide) to its right,
// and the push buttons are centred in a row below. The box is centred on the screen, its owner
// is disabled while it is open, and the answer is the id of the button pressed.
#include <algorithm>
#include <string>
#include <vector>

#include "Dialog.h"
#include "MessageBoxHook.h"
#include "MessageBoxIcons.h"
#include "UiClasses.h"
#include "UiColors.h"
#include "UiDraw.h"

namespace win16::user {
namespace {

struct BoxButton {
    UINT id;
    const char* text;
};

struct BoxLayout {
    UINT style = 0;
    std::vector<BoxButton> buttons;
    UINT defaultId = IDOK;
    UINT escapeId = 0;  // what Escape and Close answer; 0 when they do nothing
    std::vector<std::string> lines;
    int lineHeight = 0;
    int iconX = 0, iconY = 0;
    int textX = 0, textY = 0;
};

std::vector<BoxButton> ButtonsOf(UINT style, UINT* escapeId)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        *escapeId = IDCANCEL;
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        *escapeId = 0;
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        *escapeId = IDCANCEL;
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        *escapeId = 0;
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        *escapeId = IDCANCEL;
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        // A box with one OK button takes Escape as OK.
        *escapeId = IDOK;
        return {{IDOK, "OK"}};
    }
}

BoxLayout* LayoutOf(HWND box)
{
    return static_cast<BoxLayout*>(DialogContext(box));
}

void Paint(HWND box, const BoxLayout& layout)
{
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(box, &ps);
    DrawMessageBoxIcon(hdc, layout.iconX, layout.iconY, layout.style);
    SelectGuard font(hdc, DialogFont());
    SetTextColor(hdc, MessageBoxTextColor());
    SetBkMode(hdc, TRANSPARENT);
    int y = layout.textY;
    for (const std::string& line : layout.lines) {
        TextOut(hdc, INT16(layout.textX), INT16(y), line.data(), INT16(line.size()));
        y += layout.lineHeight;
    }
    EndPaint(box, &ps);
}

BOOL BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam)
{
    BoxLayout* layout = LayoutOf(box);
    if (!layout)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        SetDialogFocus(box, GetDlgItem(box, INT16(layout->defaultId)));
        return FALSE;
    case WM_PAINT:
        Paint(box, *layout);
        return TRUE;
    case WM_CTLCOLOR:
        SetBkColor(HDC(wParam), MessageBoxBackColor());
        SetTextColor(HDC(wParam), MessageBoxTextColor());
        return BOOL(SharedBrush(MessageBoxBackColor()));
    case WM_COMMAND: {
        UINT id = wParam;
        if (id == IDCANCEL && HIWORD(lParam) == BN_CLICKED && !GetDlgItem(box, IDCANCEL)) {
            // Escape or Close where there is no Cancel button.
            if (layout->escapeId)
                EndDialogWindow(box, INT16(layout->escapeId));
            return TRUE;
        }
        for (const BoxButton& b : layout->buttons) {
            if (b.id == id) {
                EndDialogWindow(box, INT16(id));
                return TRUE;
            }
        }
        return TRUE;
    }
    default:
        (void)lParam;
        return FALSE;
    }
}

}  // namespace
}  // namespace win16::user

using namespace win16::user;

INT16 MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    RegisterUiClasses();
    if (owner && !IsWindow(owner))
        owner = 0;
    owner = TopLevelOf(owner);
    const char* title = caption ? caption : "Error";
    const std::string body = text ? text : "";

    BoxLayout layout;
    layout.style = type;
    layout.buttons = ButtonsOf(type, &layout.escapeId);
    size_t defIndex = (type & MB_DEFMASK) >> 8;
    if (defIndex >= layout.buttons.size())
        defIndex = 0;
    layout.defaultId = layout.buttons[defIndex].id;

    // Measure with the font the box draws with.
    HDC hdc = CreateCompatibleDC(0);
    HGDIOBJ oldFont = SelectObject(hdc, DialogFont());
    int baseX, baseY;
    FontBaseUnits(DialogFont(), &baseX, &baseY);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    layout.lineHeight = FontHeight(hdc);
    layout.lines = WrapText(hdc, body, screenW * 5 / 8);
    int textW = 0;
    for (const std::string& line : layout.lines)
        textW = std::max(textW, TextWidth(hdc, line));
    int buttonW = 10 * baseX;
    for (const BoxButton& b : layout.buttons)
        buttonW = std::max(buttonW, MnemonicTextWidth(hdc, b.text) + 2 * baseX);
    int titleW = TextWidth(hdc, title);
    SelectObject(hdc, oldFont);
    DeleteDC(hdc);

    const int marginX = 2 * baseX, marginY = baseY;
    const int buttonH = 14 * baseY / 8, buttonGap = 2 * baseX;
    const bool icon = HasMessageBoxIcon(type);
    const int textH = int(layout.lines.size()) * layout.lineHeight;
    layout.iconX = marginX;
    layout.iconY = marginY;
    layout.textX = icon ? marginX + kMessageBoxIconSize + 2 * baseX : marginX;
    layout.textY = marginY;
    if (icon && textH < kMessageBoxIconSize)
        layout.textY = marginY + (kMessageBoxIconSize - textH) / 2;
    const int contentBottom = std::max(layout.textY + textH,
                                       icon ? marginY + kMessageBoxIconSize : 0);
    const int count = int(layout.buttons.size());
    const int rowW = count * buttonW + (count - 1) * buttonGap;
    const int buttonY = contentBottom + marginY;
    int clientW = std::max({layout.textX + textW + marginX, rowW + 2 * marginX,
                            titleW + 2 * GetSystemMetrics(SM_CYCAPTION)});
    clientW = std::min(clientW, screenW);
    const int clientH = buttonY + buttonH + marginY * 3 / 4;

    DialogSetup setup;
    setup.proc = BoxProc;
    setup.context = &layout;
    setup.font = DialogFont();
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0);
    HWND box = CreateDialogWindow(style, exStyle, title, 0, 0, clientW, clientH, owner,
                                  UiInstance(), setup);
    if (!box)
        return 0;
    SizeClientTo(box, clientW, clientH);
    RECT wr;
    GetWindowRect(box, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    MoveWindow(box, INT16(std::max(0, (screenW - w) / 2)), INT16(std::max(0, (screenH - h) / 2)),
               INT16(w), INT16(h), FALSE);

    int x = (clientW - rowW) / 2;
    for (int i = 0; i < count; ++i) {
        const BoxButton& b = layout.buttons[size_t(i)];
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   (b.id == layout.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindow("BUTTON", b.text, bs, INT16(x), INT16(buttonY),
                                   INT16(buttonW), INT16(buttonH), box, HMENU(b.id),
                                   UiInstance(), nullptr);
        if (button) {
            SendMessage(button, WM_SETFONT, DialogFont(), 0);
            AddDialogControl(box, button);
        }
        x += buttonW + buttonGap;
    }
    SendMessage(box, DM_SETDEFID, WPARAM(layout.defaultId), 0);
    InitDialog(box);

    UINT quitAnswer = layout.escapeId ? layout.escapeId : layout.buttons.back().id;
    MessageBoxOpen open{box, owner, body.c_str(), title, type};
    return RunModalDialog(
        box, owner, [&open] { NotifyMessageBoxOpened(open); }, INT16(quitAnswer));
}

void MessageBeep(UINT type)
{
    (void)type;
}
