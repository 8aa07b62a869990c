#include "RcReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace rc {

const uint32_t kVgaPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

bool LegendColor(char c, uint32_t* rgb, bool* opaque)
{
    static const char kChars[] = "KrgybmcDRGYBMCW";  // palette 0..6, 8..15; '.' is 7
    *opaque = true;
    if (c == '-') {
        *opaque = false;
        *rgb = 0;
        return true;
    }
    if (c == '.') {
        *rgb = kVgaPalette[7];
        return true;
    }
    const char* p = std::strchr(kChars, c);
    if (!p || !c)
        return false;
    int index = int(p - kChars);
    *rgb = kVgaPalette[index < 7 ? index : index + 1];
    return true;
}

namespace {

struct Line {
    int number;
    int indent;        // columns of leading blanks
    std::string text;  // without the leading blanks and the trailing ones
};

struct Token {
    bool quoted;
    std::string text;
};

class Parser {
public:
    Parser(Resources* out, const std::string& fileName) : out_(out), file_(fileName) {}

    void run(const std::string& text)
    {
        splitLines(text);
        size_t i = 0;
        while (i < lines_.size()) {
            const Line& head = lines_[i];
            if (head.indent != 0)
                fail(head, "an indented line outside any resource");
            size_t end = i + 1;
            while (end < lines_.size() && lines_[end].indent > 0)
                ++end;
            std::vector<Line> body(lines_.begin() + long(i) + 1, lines_.begin() + long(end));
            statement(head, body);
            i = end;
        }
    }

private:
    [[noreturn]] void fail(const Line& line, const std::string& what) const
    {
        throw SourceError(file_ + ":" + std::to_string(line.number) + ": " + what);
    }

    void splitLines(const std::string& text)
    {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            size_t end = raw.find_last_not_of(" \t");
            if (end == std::string::npos)
                continue;
            raw.resize(end + 1);
            size_t start = 0;
            int indent = 0;
            while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) {
                if (raw[start] == '\t')
                    fail({number, 0, raw}, "tabs are not allowed in indentation; use blanks");
                ++indent;
                ++start;
            }
            if (raw[start] == '#')
                continue;
            lines_.push_back({number, indent, raw.substr(start)});
        }
    }

    std::vector<Token> tokens(const Line& line) const
    {
        std::vector<Token> out;
        const std::string& s = line.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t' || s[i] == '|') {
                ++i;
                continue;
            }
            if (s[i] == '#')
                break;
            if (s[i] != '"') {
                size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '|' && s[j] != '"')
                    ++j;
                out.push_back({false, s.substr(i, j - i)});
                i = j;
                continue;
            }
            std::string text;
            ++i;
            for (;;) {
                if (i >= s.size())
                    fail(line, "a string without its closing quote");
                char c = s[i++];
                if (c == '"')
                    break;
                if (c != '\\') {
                    text += c;
                    continue;
                }
                if (i >= s.size())
                    fail(line, "a backslash at the end of the line");
                char e = s[i++];
                switch (e) {
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                case 'a': text += '\a'; break;
                case 'b': text += '\b'; break;
                case 'f': text += '\f'; break;
                case 'v': text += '\v'; break;
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case '\'': text += '\''; break;
                case '?': text += '?'; break;
                case 'x': {
                    int value = 0, digits = 0;
                    while (i < s.size() && digits < 2 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                        value = value * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10));
                        ++i;
                        ++digits;
                    }
                    if (!digits)
                        fail(line, "\\x without hex digits");
                    text += char(value);
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int value = e - '0', digits = 1;
                        while (i < s.size() && digits < 3 && s[i] >= '0' && s[i] <= '7') {
                            value = value * 8 + (s[i++] - '0');
                            ++digits;
                        }
                        if (value > 255)
                            fail(line, "an octal escape above \\377");
                        text += char(value);
                    } else {
                        fail(line, std::string("an unknown escape \\") + e);
                    }
                }
            }
            // Adjacent literals join into one text, as in C.
            if (!out.empty() && out.back().quoted)
                out.back().text += text;
            else
                out.push_back({true, text});
        }
        return out;
    }

    long number(const Line& line, const Token& t, long lo, long hi) const
    {
        if (t.quoted)
            fail(line, "a number expected, found \"" + t.text + "\"");
        char* end = nullptr;
        long v = std::strtol(t.text.c_str(), &end, 0);
        if (t.text.empty() || *end)
            fail(line, "a number expected, found " + t.text);
        if (v < lo || v > hi)
            fail(line, t.text + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return v;
    }

    ResName resName(const Line& line, const std::vector<Token>& t, size_t at) const
    {
        if (t.size() <= at)
            fail(line, "the resource has no name");
        ResName name;
        const std::string& s = t[at].text;
        if (!t[at].quoted && !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])))) {
            name.id = uint16_t(number(line, t[at], 1, 65535));
            return name;
        }
        for (char c : s)
            name.name += char(std::toupper(static_cast<unsigned char>(c)));
        if (name.name.empty())
            fail(line, "an empty resource name");
        return name;
    }

    // "32x32" -> width and height.
    void size(const Line& line, const Token& t, int* w, int* h) const
    {
        int a = 0, b = 0;
        char x = 0, rest = 0;
        if (t.quoted || std::sscanf(t.text.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || x != 'x' || a < 1 || b < 1 || a > 4096 || b > 4096)
            fail(line, "a size like 32x32 expected, found " + t.text);
        *w = a;
        *h = b;
    }

    // key=value options after the size of a picture.
    std::map<std::string, std::string> options(const Line& line, const std::vector<Token>& t, size_t from) const
    {
        std::map<std::string, std::string> out;
        for (size_t i = from; i < t.size(); ++i) {
            size_t eq = t[i].text.find('=');
            if (t[i].quoted || eq == std::string::npos)
                fail(line, "an option like key=value expected, found " + t[i].text);
            out[t[i].text.substr(0, eq)] = t[i].text.substr(eq + 1);
        }
        return out;
    }

    void statement(const Line& head, const std::vector<Line>& body)
    {
        std::vector<Token> t = tokens(head);
        const std::string& kind = t[0].text;
        if (kind == "strings" && t.size() == 1)
            strings(body);
        else if (kind == "menu")
            menu(head, t, body);
        else if (kind == "accelerators")
            accelerators(head, t, body);
        else if (kind == "bitmap")
            bitmap(head, t, body);
        else if (kind == "icon")
            icon(head, t, body);
        else if (kind == "cursor")
            cursor(head, t, body);
        else if (kind == "dialog")
            dialog(head, t, body);
        else
            fail(head, "unknown resource kind '" + kind + "'");
    }

    void strings(const std::vector<Line>& body)
    {
        for (const Line& line : body) {
            std::vector<Token> t = tokens(line);
            if (t.size() != 2 || !t[1].quoted)
                fail(line, "a string line is: <id> \"text\"");
            uint16_t id = uint16_t(number(line, t[0], 0, 65535));
            if (t[1].text.size() > 255)
                fail(line, "a string holds at most 255 characters");
            out_->strings.push_back({id, t[1].text});
            stringLines_[id].push_back(line.number);
        }
    }

    void menu(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() != 2)
            fail(head, "a menu line is: menu <name>");
        MenuRes menu;
        menu.name = resName(head, t, 1);
        std::vector<int> indents;  // the indentation of each open level
        bool popupOpen = false;     // the previous item was a popup: the next line may go deeper
        for (const Line& line : body) {
            if (indents.empty() || (popupOpen && line.indent > indents.back())) {
                indents.push_back(line.indent);
            } else if (line.indent > indents.back()) {
                fail(line, "only the items of a popup are indented deeper");
            } else {
                while (!indents.empty() && line.indent < indents.back())
                    indents.pop_back();
                if (indents.empty() || line.indent != indents.back())
                    fail(line, "the indentation matches no open popup");
                if (popupOpen)
                    fail(line, "a popup without items");
            }
            std::vector<Token> w = tokens(line);
            MenuEntry item;
            item.depth = uint8_t(indents.size() - 1);
            size_t flagsAt = 0;
            if (!w[0].quoted && w[0].text == "separator") {
                item.flags = 0x0800;  // MF_SEPARATOR
                flagsAt = 1;
            } else if (!w[0].quoted && w[0].text == "popup") {
                if (w.size() < 2 || !w[1].quoted)
                    fail(line, "a popup line is: popup \"text\" [flags]");
                item.flags = 0x0010;  // MF_POPUP
                item.text = w[1].text;
                flagsAt = 2;
            } else {
                if (w.size() < 2 || !w[1].quoted)
                    fail(line, "an item line is: <id> \"text\" [flags]");
                item.id = uint16_t(number(line, w[0], 0, 65535));
                item.text = w[1].text;
                flagsAt = 2;
            }
            for (size_t i = flagsAt; i < w.size(); ++i) {
                static const std::map<std::string, uint16_t> kFlags = {
                    {"GRAYED", 0x0001}, {"DISABLED", 0x0002}, {"CHECKED", 0x0008},
                    {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};
                auto f = kFlags.find(w[i].text);
                if (w[i].quoted || f == kFlags.end())
                    fail(line, "unknown menu flag " + w[i].text);
                item.flags |= f->second;
            }
            popupOpen = (item.flags & 0x0010) != 0;
            menu.items.push_back(item);
        }
        if (menu.items.empty())
            fail(head, "a menu without items");
        if (popupOpen)
            fail(head, "the menu ends with a popup without items");
        out_->menus.push_back(menu);
    }

    static uint16_t virtualKey(const std::string& name)
    {
        static const std::map<std::string, uint16_t> kKeys = {
            {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_CLEAR", 0x0C}, {"VK_RETURN", 0x0D},
            {"VK_SHIFT", 0x10}, {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12}, {"VK_PAUSE", 0x13},
            {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22},
            {"VK_END", 0x23}, {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26},
            {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E},
            {"VK_HELP", 0x2F}, {"VK_F1", 0x70}, {"VK_F2", 0x71}, {"VK_F3", 0x72}, {"VK_F4", 0x73},
            {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77}, {"VK_F9", 0x78},
            {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B}};
        auto k = kKeys.find(name);
        return k == kKeys.end() ? 0 : k->second;
    }

    void accelerators(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() != 2)
            fail(head, "an accelerator table line is: accelerators <name>");
        AccelRes table;
        table.name = resName(head, t, 1);
        for (const Line& line : body) {
            std::vector<Token> w = tokens(line);
            if (w.size() < 2)
                fail(line, "an accelerator line is: <key> <command> [flags]");
            AccelEntry e{0, 0, 0};
            if (w[0].quoted) {
                if (w[0].text.size() != 1)
                    fail(line, "a quoted key is one character");
                e.key = static_cast<unsigned char>(w[0].text[0]);
            } else if (w[0].text.rfind("VK_", 0) == 0) {
                e.key = virtualKey(w[0].text);
                if (!e.key)
                    fail(line, "unknown virtual key " + w[0].text);
            } else {
                e.key = uint16_t(number(line, w[0], 0, 65535));
            }
            e.cmd = uint16_t(number(line, w[1], 0, 65535));
            for (size_t i = 2; i < w.size(); ++i) {
                static const std::map<std::string, uint8_t> kFlags = {
                    {"VIRTKEY", 0x01}, {"NOINVERT", 0x02}, {"SHIFT", 0x04}, {"CONTROL", 0x08}, {"ALT", 0x10}};
                auto f = kFlags.find(w[i].text);
                if (w[i].quoted || f == kFlags.end())
                    fail(line, "unknown accelerator flag " + w[i].text);
                e.flags |= f->second;
            }
            if ((e.flags & 0x01) && w[0].text.rfind("VK_", 0) != 0 && w[0].quoted)
                e.key = uint16_t(std::toupper(e.key));  // a letter as a virtual key is its capital
            table.entries.push_back(e);
        }
        out_->accels.push_back(table);
    }

    Picture picture(const Line& head, const std::vector<Line>& body, int w, int h, bool transparentAllowed) const
    {
        if (int(body.size()) != h)
            fail(head, "the picture has " + std::to_string(body.size()) + " rows, its size says " + std::to_string(h));
        Picture p;
        p.width = w;
        p.height = h;
        for (const Line& row : body) {
            if (row.indent != body[0].indent)
                fail(row, "the rows of a picture start in the same column");
            if (int(row.text.size()) != w)
                fail(row, "the row has " + std::to_string(row.text.size()) + " pixels, the picture is " + std::to_string(w) + " wide");
            for (char c : row.text) {
                uint32_t rgb = 0;
                bool opaque = true;
                if (!LegendColor(c, &rgb, &opaque))
                    fail(row, std::string("'") + c + "' is not in the legend");
                if (!opaque && !transparentAllowed)
                    fail(row, "a bitmap has no transparent pixels");
                p.rgb.push_back(rgb);
                p.opaque.push_back(opaque);
            }
        }
        return p;
    }

    void bitmap(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() < 3)
            fail(head, "a bitmap line is: bitmap <name> <w>x<h> [bpp=4]");
        BitmapRes b;
        b.name = resName(head, t, 1);
        int w, h;
        size(head, t[2], &w, &h);
        for (auto& [key, value] : options(head, t, 3)) {
            if (key != "bpp" || (value != "1" && value != "4" && value != "8" && value != "24"))
                fail(head, "a bitmap's option is bpp=1, 4, 8 or 24");
            b.bitsPerPixel = std::stoi(value);
        }
        b.picture = picture(head, body, w, h, false);
        out_->bitmaps.push_back(b);
    }

    void icon(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() < 2 || t.size() > 3)
            fail(head, "an icon line is: icon <name> [32x32]");
        IconRes icon;
        icon.name = resName(head, t, 1);
        int w = 32, h = 32;
        if (t.size() == 3)
            size(head, t[2], &w, &h);
        if (w != 32 || h != 32)
            fail(head, "icons are 32x32");
        icon.picture = picture(head, body, w, h, true);
        out_->icons.push_back(icon);
    }

    void cursor(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() < 3)
            fail(head, "a cursor line is: cursor <name> [32x32] hotspot=<x>,<y>");
        CursorRes c;
        c.name = resName(head, t, 1);
        int w = 32, h = 32;
        size_t optionsAt = 2;
        if (t[2].text.find('=') == std::string::npos) {
            size(head, t[2], &w, &h);
            optionsAt = 3;
        }
        bool hot = false;
        for (auto& [key, value] : options(head, t, optionsAt)) {
            if (key != "hotspot" || std::sscanf(value.c_str(), "%d,%d", &c.hotX, &c.hotY) != 2)
                fail(head, "a cursor's option is hotspot=<x>,<y>");
            hot = true;
        }
        if (!hot)
            fail(head, "a cursor needs its hotspot=<x>,<y>");
        if (c.hotX < 0 || c.hotY < 0 || c.hotX >= w || c.hotY >= h)
            fail(head, "the hot spot lies outside the cursor");
        c.picture = picture(head, body, w, h, true);
        for (size_t i = 0; i < c.picture.rgb.size(); ++i)
            if (c.picture.opaque[i] && c.picture.rgb[i] != 0 && c.picture.rgb[i] != 0xFFFFFF)
                fail(head, "a cursor is black, white and transparent only");
        out_->cursors.push_back(c);
    }

    static bool styleValue(const std::string& name, uint32_t* value)
    {
        static const std::map<std::string, uint32_t> kStyles = {
            {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
            {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
            {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
            {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
            {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
            {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
            {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
            {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
            {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100},
            {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2},
            {"BS_AUTOCHECKBOX", 0x3}, {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6},
            {"BS_GROUPBOX", 0x7}, {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9},
            {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
            {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
            {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
            {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400},
            {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
            {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3},
            {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7},
            {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC},
            {"SS_NOPREFIX", 0x80},
            {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
            {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
            {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
            {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
            {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
            {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}};
        auto s = kStyles.find(name);
        if (s == kStyles.end())
            return false;
        *value = s->second;
        return true;
    }

    uint32_t styles(const Line& line, const std::vector<Token>& t, size_t from) const
    {
        uint32_t style = 0;
        for (size_t i = from; i < t.size(); ++i) {
            uint32_t v = 0;
            if (t[i].quoted)
                fail(line, "a style expected, found \"" + t[i].text + "\"");
            if (std::isdigit(static_cast<unsigned char>(t[i].text[0])))
                v = uint32_t(number(line, t[i], 0, 0xFFFFFFFFL));
            else if (!styleValue(t[i].text, &v))
                fail(line, "unknown style " + t[i].text);
            style |= v;
        }
        return style;
    }

    void dialog(const Line& head, const std::vector<Token>& t, const std::vector<Line>& body)
    {
        if (t.size() != 7 || !t[6].quoted)
            fail(head, "a dialog line is: dialog <name> <x> <y> <cx> <cy> \"caption\"");
        DialogRes d;
        d.name = resName(head, t, 1);
        d.x = int16_t(number(head, t[2], -32768, 32767));
        d.y = int16_t(number(head, t[3], -32768, 32767));
        d.cx = int16_t(number(head, t[4], 0, 32767));
        d.cy = int16_t(number(head, t[5], 0, 32767));
        d.caption = t[6].text;
        for (const Line& line : body) {
            std::vector<Token> w = tokens(line);
            if (!w[0].quoted && w[0].text == "style") {
                d.style |= styles(line, w, 1);
            } else if (!w[0].quoted && w[0].text == "font") {
                if (w.size() != 3 || !w[1].quoted)
                    fail(line, "a font line is: font \"face\" <points>");
                d.fontFace = w[1].text;
                d.fontSize = int16_t(number(line, w[2], 1, 72));
                d.style |= 0x40;  // DS_SETFONT
            } else {
                if (w.size() < 7 || !w[2].quoted)
                    fail(line, "a control line is: <class> <id> \"text\" <x> <y> <cx> <cy> [styles]");
                ControlRes c;
                c.className = w[0].text;
                if (!w[0].quoted) {
                    static const std::set<std::string> kClasses = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"};
                    if (!kClasses.count(c.className))
                        fail(line, "unknown control class " + c.className + " (quote a class of the program's own)");
                }
                c.id = uint16_t(number(line, w[1], -1, 65535));
                c.text = w[2].text;
                c.x = int16_t(number(line, w[3], -32768, 32767));
                c.y = int16_t(number(line, w[4], -32768, 32767));
                c.cx = int16_t(number(line, w[5], 0, 32767));
                c.cy = int16_t(number(line, w[6], 0, 32767));
                c.style = 0x50000000 | styles(line, w, 7);  // WS_CHILD | WS_VISIBLE, always
                d.controls.push_back(c);
            }
        }
        out_->dialogs.push_back(d);
    }

    Resources* out_;
    std::string file_;
    std::vector<Line> lines_;
    std::map<uint16_t, std::vector<int>> stringLines_;

public:
    // Ids given twice in this file, with the lines where they stand.
    std::string duplicateStrings() const
    {
        for (auto& [id, lines] : stringLines_)
            if (lines.size() > 1)
                return file_ + ":" + std::to_string(lines[1]) + ": string " + std::to_string(id) + " is given twice (first on line " + std::to_string(lines[0]) + ")";
        return {};
    }
};

template <class T>
void CheckUnique(const std::vector<T>& list, const char* kind)
{
    std::set<std::string> seen;
    for (const T& r : list)
        if (!seen.insert(r.name.str()).second)
            throw SourceError(std::string(kind) + " " + r.name.str() + " is given twice");
}

}  // namespace

void Reader::readText(const std::string& text, const std::string& fileName)
{
    Parser parser(out_, fileName);
    parser.run(text);
    std::string dup = parser.duplicateStrings();
    if (!dup.empty())
        throw SourceError(dup);
}

void Reader::readPath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().extension() == ".txt" && entry.path().filename() != "CMakeLists.txt")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw SourceError(file.string() + ": cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        readText(text.str(), file.string());
    }
}

void Reader::finish()
{
    std::stable_sort(out_->strings.begin(), out_->strings.end(),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    for (size_t i = 1; i < out_->strings.size(); ++i)
        if (out_->strings[i].id == out_->strings[i - 1].id)
            throw SourceError("string " + std::to_string(out_->strings[i].id) + " is given twice");
    CheckUnique(out_->menus, "menu");
    CheckUnique(out_->accels, "accelerator table");
    CheckUnique(out_->bitmaps, "bitmap");
    CheckUnique(out_->icons, "icon");
    CheckUnique(out_->cursors, "cursor");
    CheckUnique(out_->dialogs, "dialog");
}

}  // namespace rc
