// The members of CString that are not written in afxwin.h.
#include <cstdarg>
#include <cstring>
#include <vector>

#include "afxwin.h"

CString CString::Right(INT16 n) const
{
    if (n <= 0)
        return CString();
    size_t count = size_t(n) < s_.size() ? size_t(n) : s_.size();
    return CString(s_.substr(s_.size() - count).c_str());
}

INT16 CString::Find(char c) const
{
    size_t i = s_.find(c);
    return i == std::string::npos ? INT16(-1) : INT16(i);
}

INT16 CString::ReverseFind(char c) const
{
    size_t i = s_.rfind(c);
    return i == std::string::npos ? INT16(-1) : INT16(i);
}

void CString::MakeUpper()
{
    if (!s_.empty())
        ::AnsiUpper(&s_[0]);
}

void CString::MakeLower()
{
    if (!s_.empty())
        ::AnsiLower(&s_[0]);
}

char* CString::GetBuffer(INT16 minLength)
{
    if (minLength > 0 && size_t(minLength) > s_.size())
        s_.resize(size_t(minLength));
    return &s_[0];
}

void CString::ReleaseBuffer(INT16 newLength)
{
    size_t len = newLength < 0 ? std::strlen(s_.c_str()) : size_t(newLength);
    s_.resize(len < s_.size() ? len : s_.size());
}

BOOL CString::LoadString(UINT id)
{
    // A program has one module; its instance handle selects nothing more here.
    char buffer[256];
    INT16 n = ::LoadString(0, id, buffer, sizeof buffer);
    s_.assign(buffer, size_t(n > 0 ? n : 0));
    return n > 0;
}

void CString::Format(const char* format, ...)
{
    // wvsnprintf16 tells nothing of what it cut, so a result that comes close to filling the
    // buffer is made again in one twice the size (a cut UTF-8 sequence may leave up to 3 free).
    std::vector<char> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        INT16 n = ::wvsnprintf16(buffer.data(), UINT(buffer.size()), format, args);
        va_end(args);
        if (size_t(n) + 4 < buffer.size() || buffer.size() >= 0x8000) {
            s_.assign(buffer.data(), size_t(n > 0 ? n : 0));
            return;
        }
        buffer.resize(buffer.size() * 2);
    }
}
