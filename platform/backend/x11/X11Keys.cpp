#include "X11Keys.h"

#include <X11/keysym.h>

#include "platform/api/windows.h"

namespace win16::x11 {

namespace {

// Windows values of keys that windows.h does not name.
constexpr uint16_t kVkSnapshot = 0x2C;
constexpr uint16_t kVkNumpad0 = 0x60;
constexpr uint16_t kVkMultiply = 0x6A;
constexpr uint16_t kVkAdd = 0x6B;
constexpr uint16_t kVkSubtract = 0x6D;
constexpr uint16_t kVkDecimal = 0x6E;
constexpr uint16_t kVkDivide = 0x6F;
constexpr uint16_t kVkNumLock = 0x90;
constexpr uint16_t kVkScroll = 0x91;

struct KeyEntry {
    unsigned long keysym;
    uint16_t vkey;
};

constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK},      {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},         {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},       {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},   {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},         {XK_Meta_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Pause, VK_PAUSE},         {XK_Caps_Lock, VK_CAPITAL}, {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},         {XK_KP_Space, VK_SPACE},    {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},         {XK_KP_Next, VK_NEXT},
    {XK_End, VK_END},             {XK_KP_End, VK_END},        {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},        {XK_Left, VK_LEFT},         {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},               {XK_KP_Up, VK_UP},          {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},      {XK_Down, VK_DOWN},         {XK_KP_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},       {XK_KP_Insert, VK_INSERT},  {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},    {XK_Help, VK_HELP},         {XK_Print, kVkSnapshot},
    {XK_KP_Multiply, kVkMultiply}, {XK_KP_Add, kVkAdd},       {XK_KP_Subtract, kVkSubtract},
    {XK_KP_Decimal, kVkDecimal},  {XK_KP_Divide, kVkDivide},  {XK_Num_Lock, kVkNumLock},
    {XK_Scroll_Lock, kVkScroll},  {XK_KP_Begin, VK_CLEAR},
    // The punctuation keys of a US keyboard, by their unshifted symbol.
    {XK_semicolon, 0xBA},         {XK_equal, 0xBB},           {XK_comma, 0xBC},
    {XK_minus, 0xBD},             {XK_period, 0xBE},          {XK_slash, 0xBF},
    {XK_grave, 0xC0},             {XK_bracketleft, 0xDB},     {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},      {XK_apostrophe, 0xDE},
};

}  // namespace

uint16_t VirtualKeyOfKeysym(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<uint16_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<uint16_t>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<uint16_t>('0' + (keysym - XK_0));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<uint16_t>(kVkNumpad0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<uint16_t>(VK_F1 + (keysym - XK_F1));
    for (const KeyEntry& e : kKeys)
        if (e.keysym == keysym)
            return e.vkey;
    return 0;
}

uint16_t CharOfKey(unsigned long keysym, const char* text, int count)
{
    // Windows sends no character for Delete, though X gives it one.
    if (keysym == XK_Delete || keysym == XK_KP_Delete)
        return 0;
    if (keysym == XK_EuroSign)
        return 0x80;
    if (count != 1)
        return 0;
    uint8_t c = static_cast<uint8_t>(text[0]);
    // C1 controls do not exist as typed characters; code page 1252 puts other letters there.
    if (c == 0x7F || (c >= 0x80 && c < 0xA0))
        return 0;
    return c;
}

}  // namespace win16::x11
