// The string functions of KERNEL and USER. Text is UTF-8 (the platform's ANSI code page), so the
// letters that change case are those of Windows' code page 1252 — ASCII and the Latin-1 letters,
// with Š Œ Ž Ÿ — in their UTF-8 form. Every one of those pairs has the same encoded length, so
// AnsiUpper and AnsiLower work in place.
#include <cstdint>
#include <cstring>

#include "platform/api/windows.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point at s (advancing it); a stray byte stands for itself.
uint32_t decode(const unsigned char*& s)
{
    unsigned char c = *s++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80 || more == 0)
        return c;
    uint32_t cp = c & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if (!isContinuation(*s))
            return c;  // broken sequence: the lead byte alone
        cp = (cp << 6) | (*s++ & 0x3F);
    }
    return cp;
}

uint32_t toUpper(uint32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 32;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 32;
    switch (cp) {
    case 0xFF: return 0x178;   // ÿ Ÿ
    case 0x161: return 0x160;  // š Š
    case 0x153: return 0x152;  // œ Œ
    case 0x17E: return 0x17D;  // ž Ž
    default: return cp;
    }
}

uint32_t toLower(uint32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
        return cp + 32;
    switch (cp) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return cp;
    }
}

// Writes cp back over a sequence of the same length.
void encodeTwo(unsigned char* at, uint32_t cp)
{
    at[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    at[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
}

LPSTR convertCase(LPSTR s, uint32_t (*map)(uint32_t))
{
    // A pointer with a zero high word is a single character in its low byte, as in Windows;
    // a lone byte is a whole character only in ASCII.
    if ((reinterpret_cast<uintptr_t>(s) >> 16) == 0) {
        uint32_t c = uint32_t(uintptr_t(s) & 0xFF);
        return reinterpret_cast<LPSTR>(uintptr_t(c < 0x80 ? map(c) : c));
    }
    auto* p = reinterpret_cast<unsigned char*>(s);
    while (*p) {
        unsigned char* start = p;
        const unsigned char* q = p;
        uint32_t cp = decode(q);
        uint32_t mapped = map(cp);
        size_t len = size_t(q - start);
        if (mapped != cp) {
            if (len == 1)
                *start = static_cast<unsigned char>(mapped);
            else if (len == 2)
                encodeTwo(start, mapped);
        }
        p = const_cast<unsigned char*>(q);
    }
    return s;
}

// Windows orders strings by their letters first, with case deciding only between strings
// that are otherwise equal, and then lower case before upper case ("a" < "A" < "b").
INT16 compare(LPCSTR a, LPCSTR b, bool ignoreCase)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    int caseOrder = 0;
    while (*pa || *pb) {
        uint32_t ca = *pa ? decode(pa) : 0;
        uint32_t cb = *pb ? decode(pb) : 0;
        uint32_t la = toLower(ca), lb = toLower(cb);
        if (la != lb)
            return la < lb ? -1 : 1;
        if (caseOrder == 0 && ca != cb)
            caseOrder = ca == la ? -1 : 1;
    }
    return ignoreCase ? 0 : INT16(caseOrder);
}

}  // namespace

LPSTR lstrcpy(LPSTR dst, LPCSTR src)
{
    if (!dst || !src)
        return nullptr;
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}

LPSTR lstrcpyn(LPSTR dst, LPCSTR src, INT16 n)
{
    if (!dst || !src || n <= 0)
        return dst && src ? dst : nullptr;
    size_t len = strnlen(src, size_t(n));
    size_t take = len < size_t(n) ? len : size_t(n - 1);
    // A cut never leaves half a UTF-8 sequence behind.
    while (take > 0 && take < len && isContinuation(static_cast<unsigned char>(src[take])))
        --take;
    std::memmove(dst, src, take);
    dst[take] = 0;
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src)
{
    if (!dst || !src)
        return nullptr;
    std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
    return dst;
}

INT16 lstrlen(LPCSTR s)
{
    return s ? INT16(std::strlen(s)) : 0;
}

INT16 lstrcmp(LPCSTR a, LPCSTR b)
{
    return compare(a, b, false);
}

INT16 lstrcmpi(LPCSTR a, LPCSTR b)
{
    return compare(a, b, true);
}

LPSTR AnsiUpper(LPSTR s)
{
    return convertCase(s, toUpper);
}

LPSTR AnsiLower(LPSTR s)
{
    return convertCase(s, toLower);
}

LPSTR AnsiNext(LPCSTR s)
{
    if (!s || !*s)
        return const_cast<LPSTR>(s);
    const char* p = s + 1;
    while (*p && isContinuation(static_cast<unsigned char>(*p)))
        ++p;
    return const_cast<LPSTR>(p);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR s)
{
    if (!start || !s || s <= start)
        return const_cast<LPSTR>(start);
    const char* p = s - 1;
    while (p > start && isContinuation(static_cast<unsigned char>(*p)))
        --p;
    return const_cast<LPSTR>(p);
}
