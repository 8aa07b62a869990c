// The program's module: its file name in DOS form, and its handle found by name.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/api/windows.h"
#include "platform/common/Program.h"

namespace {

bool isOurs(HINSTANCE h)
{
    const win16::ProgramInfo& p = win16::Program();
    return h == 0 || h == p.hInstance || (p.hPrevInstance != 0 && h == p.hPrevInstance);
}

std::string upperModuleName(const char* name)
{
    std::string s = name;
    size_t sep = s.find_last_of("\\/:");
    if (sep != std::string::npos)
        s.erase(0, sep + 1);
    size_t dot = s.rfind('.');
    if (dot != std::string::npos)
        s.erase(dot);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

INT16 GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, INT16 nSize)
{
    if (!lpFilename || nSize <= 0 || !isOurs(hInstance))
        return 0;
    const std::string& path = win16::Program().moduleDosPath;
    size_t n = std::min(path.size(), static_cast<size_t>(nSize - 1));
    // Never cut a UTF-8 sequence in two.
    while (n > 0 && n < path.size() && (static_cast<unsigned char>(path[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpFilename, path.data(), n);
    lpFilename[n] = '\0';
    return static_cast<INT16>(n);
}

HMODULE GetModuleHandle(LPCSTR lpModuleName)
{
    const win16::ProgramInfo& p = win16::Program();
    if (!lpModuleName || upperModuleName(lpModuleName) == p.moduleName)
        return p.hInstance;
    return 0;
}
