/*
 * Converts between file URIs and byte paths, keeping no state between calls. Going in, each line
 * is trimmed, filtered by scheme and host, and only then percent-decoded, so an escaped slash
 * cannot move the end of the host. An entry that fails a check is skipped and the rest of the list
 * still counts.
 */
#include "UriList.h"

namespace win16::x11 {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only s is folded to lower case, and only its ASCII letters, so prefix must be given in lower
// case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// A malformed escape is kept as it stands, as browsers do.
std::string PercentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside s: a trailing "%4" is copied unchanged. "%2F" gives 2 * 16 +
        // 15 = 47, a '/'.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view list, std::string_view hostName)
{
    std::vector<std::string> paths;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find('\n', pos);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view line = list.substr(pos, end - pos);
        // After a last line without '\n' this is list.size() + 1, which ends the loop.
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || !StartsWithNoCase(line, "file:"))
            continue;
        std::string_view rest = line.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            size_t slash = rest.find('/');
            if (slash == std::string_view::npos)
                continue;
            std::string_view host = rest.substr(0, slash);
            if (!host.empty() && !EqualNoCase(host, "localhost") && host != hostName)
                continue;
            rest.remove_prefix(slash);
        }
        if (rest.empty() || rest[0] != '/')
            continue;
        std::string path = PercentDecode(rest);
        // A NUL, such as one from "%00", would cut the path short wherever it is used as a C
        // string.
        if (path.find('\0') != std::string::npos)
            continue;
        paths.push_back(std::move(path));
    }
    return paths;
}

std::string FileUriOfPath(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 below: 0xC3 becomes
    // "%C3".
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

}  // namespace win16::x11
