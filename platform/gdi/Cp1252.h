// Text reaches GDI as UTF-8; the Windows bitmap fonts are indexed by code page 1252 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace win16::gdi {

// The text as code page 1252 bytes: characters the code page lacks become '?', and a byte
// that is not valid UTF-8 is taken as a code page 1252 byte of its own.
std::string Utf8ToCp1252(const char* text, int bytes);
// The Unicode character of a code page 1252 byte (0 for the five unassigned ones).
uint32_t Cp1252ToUnicode(uint8_t c);

}  // namespace win16::gdi
