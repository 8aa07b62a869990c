// What a host key means to the programs: the virtual-key code of a keysym and the code page
// 1252 character of a keysym's text. Plain functions, so they can be tested without a display.
#pragma once

#include <cstdint>

namespace win16::x11 {

// The VK_ code of a keysym, 0 for keys the programs have no code for. Letters of either case
// give 'A'..'Z', digits '0'..'9'.
uint16_t VirtualKeyOfKeysym(unsigned long keysym);

// The code page 1252 character for WM_CHAR, from the keysym and the Latin-1 text that
// XLookupString gave (count bytes); 0 when the key types no character (Delete, arrows, ...).
uint16_t CharOfKey(unsigned long keysym, const char* text, int count);

}  // namespace win16::x11
