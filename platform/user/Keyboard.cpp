// Keys: routing to the focus window, the key state, and characters for TranslateMessage.
#include "Activation.h"
#include "InputState.h"
#include "Queue.h"
#include "Window.h"
#include "WmConstants.h"

namespace win16::wm {

namespace {

// The character a key gives when the host did not say (keys made up by programs).
uint16_t CharOfKey(UINT vk, const KeyArray& keys)
{
    bool shift = keys[VK_SHIFT] & 0x80, control = keys[VK_CONTROL] & 0x80;
    if (vk >= 'A' && vk <= 'Z') {
        if (control)
            return uint16_t(vk - 'A' + 1);
        bool upper = shift != bool(keys[VK_CAPITAL] & 1);
        return uint16_t(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !shift)
        return uint16_t(vk);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    default: return 0;
    }
}

}  // namespace

void RouteKey(const HostEvent& ev)
{
    InputState& s = Input();
    ApplyModifiers(s.async, ev);
    UINT vk = ev.vkey & 0xFF;
    bool down = ev.kind == HostEventKind::KeyDown;
    bool wasDown = s.async[vk] & 0x80;
    if (down)
        s.async[vk] = uint8_t((wasDown ? s.async[vk] : s.async[vk] ^ 1) | 0x80);
    else
        s.async[vk] &= uint8_t(~0x80);
    BeginRouting(ev);

    Window* target = Find(FocusWindow());
    if (!target && ProgramActive())
        target = ActiveWindowObject();
    if (!target || !IsEnabledChain(target))
        return;

    bool alt = ev.alt;
    bool sys = alt || vk == VK_F10 || (vk == VK_MENU);
    InputMessage im;
    im.keys = s.async;
    im.ch = down ? ev.ch : 0;
    MSG& m = im.msg;
    m.hwnd = target->hwnd;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = WPARAM(vk);
    DWORD lp = 1;
    if (alt)
        lp |= 1u << 29;
    if (down && wasDown)
        lp |= 1u << 30;
    if (!down)
        lp |= 0xC0000000u;
    m.lParam = LPARAM(lp);
    m.time = ev.time;
    m.pt = s.cursor;
    s.messages.push_back(im);
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

INT16 GetKeyState(INT16 vkey)
{
    uint8_t k = Input().current[uint8_t(vkey)];
    return INT16(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

INT16 GetAsyncKeyState(INT16 vkey)
{
    return (Input().async[uint8_t(vkey)] & 0x80) ? INT16(0x8000) : 0;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const InputMessage& last = Input().lastKey;
    uint16_t ch;
    if (last.msg.message == msg->message && last.msg.wParam == msg->wParam &&
        last.msg.time == msg->time && last.msg.lParam == msg->lParam && last.msg.hwnd == msg->hwnd)
        ch = last.ch ? last.ch : CharOfKey(msg->wParam, last.keys);
    else
        ch = CharOfKey(msg->wParam, Input().current);
    if (!ch)
        return FALSE;
    PostToQueue(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
    return TRUE;
}
