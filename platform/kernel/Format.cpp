// wsprintf and its forms, by the Windows rules: %d %i %u %x %X take a 16-bit value (passed as
// an int, as C passes an INT16 or UINT), with 'l' a 32-bit one; %c a character, %s a string,
// %% a percent sign. Flags '-' (left-justify), '0' (pad with zeros), '#' (0x before hex);
// a width; a precision, which bounds a string and gives the least number of digits of a number.
// An unknown conversion character is copied as it is. Widths count bytes, as Windows does.
#include <cstdint>
#include <cstring>

#include "platform/api/windows.h"

namespace {

// Windows' limit on the output of wsprintf, the terminating zero included.
constexpr size_t kWsprintfMax = 1024;

class Sink {
public:
    Sink(char* out, size_t cap) : out_(out), cap_(cap) {}

    void put(char c)
    {
        if (len_ + 1 < cap_)
            out_[len_++] = c;
        else
            truncated_ = true;
    }
    void put(const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(s[i]);
    }
    void pad(char c, int n)
    {
        for (int i = 0; i < n; ++i)
            put(c);
    }
    // Terminates the text; a cut that fell inside a UTF-8 sequence drops the sequence's start.
    size_t finish()
    {
        if (cap_ == 0)
            return 0;
        if (truncated_) {
            size_t i = len_;
            while (i > 0 && (static_cast<unsigned char>(out_[i - 1]) & 0xC0) == 0x80)
                --i;
            if (i > 0) {
                unsigned char lead = static_cast<unsigned char>(out_[i - 1]);
                size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (len_ - (i - 1) < want)
                    len_ = i - 1;
            }
        }
        out_[len_] = 0;
        return len_;
    }

private:
    char* out_;
    size_t cap_;
    size_t len_ = 0;
    bool truncated_ = false;
};

struct Spec {
    bool left = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;
};

// Bytes of `s` that a precision of `max` bytes keeps, whole UTF-8 sequences only.
size_t boundedLength(const char* s, int max)
{
    size_t len = std::strlen(s);
    if (max < 0 || size_t(max) >= len)
        return len;
    size_t n = size_t(max);
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

void putField(Sink& sink, const Spec& spec, const char* prefix, const char* body, size_t bodyLen,
              int zeros)
{
    size_t prefixLen = std::strlen(prefix);
    int fill = spec.width - int(prefixLen + bodyLen) - zeros;
    if (fill < 0)
        fill = 0;
    if (spec.zero && !spec.left) {
        zeros += fill;
        fill = 0;
    }
    if (!spec.left)
        sink.pad(' ', fill);
    sink.put(prefix, prefixLen);
    sink.pad('0', zeros);
    sink.put(body, bodyLen);
    if (spec.left)
        sink.pad(' ', fill);
}

void putNumber(Sink& sink, Spec spec, uint32_t magnitude, bool negative, unsigned base, bool upper)
{
    char digits[16];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    if (spec.precision == 0 && n == 1 && digits[0] == '0')
        n = 0;  // as C: a zero precision prints no digits for the value 0
    char body[16];
    for (size_t i = 0; i < n; ++i)
        body[i] = digits[n - 1 - i];
    int zeros = spec.precision > int(n) ? spec.precision - int(n) : 0;
    if (spec.precision >= 0)
        spec.zero = false;
    const char* prefix = negative ? "-" : "";
    if (base == 16 && spec.alt && n > 0 && !(n == 1 && body[0] == '0'))
        prefix = upper ? "0X" : "0x";
    putField(sink, spec, prefix, body, n, zeros);
}

size_t format(char* out, size_t cap, const char* fmt, va_list args)
{
    Sink sink(out, cap);
    if (!fmt)
        return sink.finish();
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        ++p;
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else if (*p == '#')
                spec.alt = true;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            spec.width = spec.width * 10 + (*p++ - '0');
        if (*p == '.') {
            spec.precision = 0;
            ++p;
            while (*p >= '0' && *p <= '9')
                spec.precision = spec.precision * 10 + (*p++ - '0');
        }
        bool wide = false;
        if (*p == 'l' || *p == 'L') {
            wide = true;
            ++p;
        } else if (*p == 'h') {
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            int32_t v = wide ? va_arg(args, int32_t) : int16_t(va_arg(args, int));
            uint32_t mag = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
            putNumber(sink, spec, mag, v < 0, 10, false);
            break;
        }
        case 'u':
            putNumber(sink, spec, wide ? va_arg(args, uint32_t) : uint16_t(va_arg(args, int)), false, 10, false);
            break;
        case 'x':
        case 'X':
            putNumber(sink, spec, wide ? va_arg(args, uint32_t) : uint16_t(va_arg(args, int)), false, 16, *p == 'X');
            break;
        case 'c': {
            char c = char(va_arg(args, int));
            putField(sink, spec, "", &c, 1, 0);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            spec.zero = false;
            putField(sink, spec, "", s, boundedLength(s, spec.precision), 0);
            break;
        }
        case 0:
            --p;  // a lone '%' at the end
            break;
        default:
            sink.put(*p);
            break;
        }
    }
    return sink.finish();
}

}  // namespace

INT16 wvsprintf(LPSTR lpOutput, LPCSTR lpFormat, va_list args)
{
    if (!lpOutput)
        return 0;
    return INT16(format(lpOutput, kWsprintfMax, lpFormat, args));
}

INT16 wsprintf(LPSTR lpOutput, LPCSTR lpFormat, ...)
{
    va_list args;
    va_start(args, lpFormat);
    INT16 n = wvsprintf(lpOutput, lpFormat, args);
    va_end(args);
    return n;
}

INT16 wvsnprintf16(LPSTR lpOutput, UINT cbOutput, LPCSTR lpFormat, va_list args)
{
    if (!lpOutput || cbOutput == 0)
        return 0;
    return INT16(format(lpOutput, cbOutput, lpFormat, args));
}

INT16 wsnprintf16(LPSTR lpOutput, UINT cbOutput, LPCSTR lpFormat, ...)
{
    va_list args;
    va_start(args, lpFormat);
    INT16 n = wvsnprintf16(lpOutput, cbOutput, lpFormat, args);
    va_end(args);
    return n;
}
