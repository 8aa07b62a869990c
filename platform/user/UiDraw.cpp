#include "UiDraw.h"

#include <cctype>

#include "platform/gdi/GdiInternal.h"

namespace win16::user {

HFONT DialogFont()
{
    static HFONT font = 0;
    if (!font)
        font = win16::gdi::CreateUIFont("MS Sans Serif", 8, true);
    if (!font)
        font = HFONT(GetStockObject(SYSTEM_FONT));
    return font;
}

HFONT MenuFont()
{
    static HFONT font = 0;
    if (!font)
        font = win16::gdi::CreateUIFont("System", 10, false);
    if (!font)
        font = HFONT(GetStockObject(SYSTEM_FONT));
    return font;
}

HFONT ControlFont(HFONT given)
{
    return given ? given : HFONT(GetStockObject(SYSTEM_FONT));
}

int Utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

Mnemonic ParseMnemonic(const char* text)
{
    Mnemonic m;
    if (!text)
        return m;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                m.text += '&';
                ++p;
                continue;
            }
            if (p[1] && m.underline < 0)
                m.underline = int(m.text.size());
            continue;
        }
        m.text += *p;
    }
    return m;
}

char MnemonicKey(const char* text)
{
    Mnemonic m = ParseMnemonic(text);
    if (m.underline < 0)
        return 0;
    unsigned char c = static_cast<unsigned char>(m.text[m.underline]);
    if (c >= 0x80 || !std::isalnum(c))
        return char(c < 0x80 ? c : 0);
    return char(std::tolower(c));
}

bool MatchesMnemonic(const char* text, unsigned ch)
{
    char key = MnemonicKey(text);
    if (!key || ch == 0 || ch >= 0x80)
        return false;
    return key == char(std::tolower(int(ch)));
}

int TextWidth(HDC hdc, const char* text, int count)
{
    if (count <= 0)
        return 0;
    return LOWORD(GetTextExtent(hdc, text, INT16(count)));
}

int TextWidth(HDC hdc, const std::string& text)
{
    return TextWidth(hdc, text.data(), int(text.size()));
}

int FontHeight(HDC hdc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight;
}

int FontAscent(HDC hdc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return tm.tmAscent;
}

int DrawMnemonicText(HDC hdc, int x, int y, const char* text, bool underline)
{
    Mnemonic m = ParseMnemonic(text);
    INT16 oldMode = SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, INT16(x), INT16(y), m.text.data(), INT16(m.text.size()));
    SetBkMode(hdc, oldMode);
    if (underline && m.underline >= 0) {
        int left = x + TextWidth(hdc, m.text.data(), m.underline);
        int len = Utf8Length(static_cast<unsigned char>(m.text[m.underline]));
        int right = x + TextWidth(hdc, m.text.data(), m.underline + len);
        int base = y + FontAscent(hdc) + 1;
        DrawLine(hdc, left, base, right, base, GetTextColor(hdc));
    }
    return TextWidth(hdc, m.text);
}

int MnemonicTextWidth(HDC hdc, const char* text)
{
    return TextWidth(hdc, ParseMnemonic(text).text);
}

std::vector<std::string> WrapText(HDC hdc, const std::string& text, int maxWidth)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string para = text.substr(start, end - start);
        if (!para.empty() && para.back() == '\r')
            para.pop_back();
        // Fill the line word by word; a word that does not fit alone is cut where it must be.
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t wordEnd = para.find(' ', i);
            if (wordEnd == std::string::npos)
                wordEnd = para.size();
            std::string word = para.substr(i, wordEnd - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (TextWidth(hdc, candidate) <= maxWidth || (line.empty() && word.empty())) {
                line = candidate;
            } else if (!line.empty()) {
                lines.push_back(line);
                line.clear();
                continue;  // the same word again, on a new line
            } else {
                size_t cut = 0;
                while (cut < word.size()) {
                    size_t next = cut + Utf8Length(static_cast<unsigned char>(word[cut]));
                    if (cut > 0 && TextWidth(hdc, word.data(), int(next)) > maxWidth)
                        break;
                    cut = next;
                }
                lines.push_back(word.substr(0, cut));
                i += cut;
                continue;
            }
            i = wordEnd + (wordEnd < para.size() ? 1 : 0);
        }
        lines.push_back(line);
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

void FillSolid(HDC hdc, const RECT& r, COLORREF color)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void DrawLine(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveTo(hdc, INT16(x0), INT16(y0));
    LineTo(hdc, INT16(x1), INT16(y1));
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void FrameSolid(HDC hdc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}

RECT DrawPushButtonFace(HDC hdc, const RECT& r, bool pressed, bool isDefault)
{
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (rr - l < 4 || b - t < 4) {
        FillSolid(hdc, r, face);
        return r;
    }
    // The outer frame leaves the four corner pixels to the background: the rounded look.
    DrawLine(hdc, l + 1, t, rr - 1, t, frame);
    DrawLine(hdc, l + 1, b - 1, rr - 1, b - 1, frame);
    DrawLine(hdc, l, t + 1, l, b - 1, frame);
    DrawLine(hdc, rr - 1, t + 1, rr - 1, b - 1, frame);
    RECT in{INT16(l + 1), INT16(t + 1), INT16(rr - 1), INT16(b - 1)};
    if (isDefault) {
        FrameSolid(hdc, in, frame);
        InflateRect(&in, -1, -1);
    }
    FillSolid(hdc, in, face);
    if (pressed) {
        DrawLine(hdc, in.left, in.top, in.right, in.top, shadow);
        DrawLine(hdc, in.left, in.top, in.left, in.bottom, shadow);
        RECT text = in;
        OffsetRect(&text, 1, 1);
        return text;
    }
    for (int i = 0; i < 2; ++i) {
        DrawLine(hdc, in.left, in.top + i, in.right - i, in.top + i, light);
        DrawLine(hdc, in.left + i, in.top, in.left + i, in.bottom - i, light);
        DrawLine(hdc, in.left + i, in.bottom - 1 - i, in.right, in.bottom - 1 - i, shadow);
        DrawLine(hdc, in.right - 1 - i, in.top + i, in.right - 1 - i, in.bottom, shadow);
    }
    RECT text = in;
    InflateRect(&text, -2, -2);
    return text;
}

void DrawPicture(HDC hdc, int x, int y, const char* const* rows, int rowCount,
                 const PictureColor* colors, int colorCount)
{
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; rows[row][col]; ++col) {
            char c = rows[row][col];
            for (int i = 0; i < colorCount; ++i) {
                if (colors[i].key == c) {
                    SetPixel(hdc, INT16(x + col), INT16(y + row), colors[i].color);
                    break;
                }
            }
        }
    }
}

}  // namespace win16::user
