/*
 * Converts text between UTF-8 and the single-byte code page. Decoding takes one character or one
 * stray byte per step and emits one output byte, so the result has at most as many bytes as the
 * input. Both directions share one table for 0x80 to 0x9F, where 0 marks an unassigned byte.
 */
#include "Cp1252.h"

namespace win16::gdi {

// 0x80 .. 0x9F; the rest of the code page is Latin-1.
static const uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t Cp1252ToUnicode(uint8_t c)
{
    if (c >= 0x80 && c < 0xA0)
        return kHigh[c - 0x80];
    return c;
}

static char FromUnicode(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    for (int i = 0; i < 32; i++)
        if (kHigh[i] == cp && cp != 0)
            return char(0x80 + i);
    return '?';
}

std::string Utf8ToCp1252(const char* text, int bytes)
{
    std::string out;
    if (!text || bytes <= 0)
        return out;
    out.reserve(size_t(bytes));
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int i = 0;
    while (i < bytes) {
        uint8_t c = s[i];
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t cp = 0;
        bool valid = len > 0 && i + len <= bytes;
        if (valid) {
            // For lengths 2 to 4 the mask keeps the payload bits of the lead byte. E2 82 AC gives
            // 2, then 0x82, then 0x20AC, which becomes byte 0x80.
            cp = len == 1 ? c : c & (0x7F >> len);
            for (int k = 1; k < len; k++) {
                if ((s[i + k] & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = cp << 6 | (s[i + k] & 0x3F);
            }
            // Overlong forms are not UTF-8 either.
            if (valid && len > 1 && cp < (len == 2 ? 0x80u : len == 3 ? 0x800u : 0x10000u))
                valid = false;
        }
        // Step over one byte, not len, so that the bytes after a bad lead are decoded afresh.
        if (!valid) {
            out.push_back(char(c));
            i++;
            continue;
        }
        out.push_back(FromUnicode(cp));
        i += len;
    }
    return out;
}

}  // namespace win16::gdi
