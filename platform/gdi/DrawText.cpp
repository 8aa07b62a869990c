// DrawText: lines, word breaks, alignment in a rectangle, '&' prefixes and DT_CALCRECT.
#include <algorithm>
#include <cstring>

#include "Cp1252.h"
#include "TextPaint.h"

using namespace win16;
using namespace win16::gdi;

namespace {

struct Line {
    std::string text;      // code page 1252, prefixes removed
    size_t underline = std::string::npos;  // the character marked with '&'
};

// Removes the '&' marks: "&&" stands for '&', "&x" underlines x.
Line StripPrefix(const std::string& raw, bool noPrefix)
{
    Line line;
    if (noPrefix) {
        line.text = raw;
        return line;
    }
    // The index counts characters already kept, so it fits the stripped text: "Save && &Exit"
    // becomes "Save & Exit" with underline 7. Of several marks the first one counts, and a lone
    // '&' at the end is dropped.
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '&' && i + 1 < raw.size()) {
            i++;
            if (raw[i] != '&' && line.underline == std::string::npos)
                line.underline = line.text.size();
        } else if (raw[i] == '&') {
            continue;
        }
        line.text.push_back(raw[i]);
    }
    return line;
}

// Wrapping and drawing both measure through here, so a line breaks by the same width it is later
// painted with.
TextLine Layout(RealFont& font, const std::string& text, bool expandTabs)
{
    if (expandTabs)
        return LayoutTabbed(font, text, 0, 0, 0, nullptr);
    return LayoutLine(font, text);
}

// Splits a paragraph into lines no wider than `width`, breaking after blanks; a word wider
// than the whole line stays on a line of its own.
void WrapParagraph(RealFont& font, const std::string& para, int width, bool expandTabs,
                   bool noPrefix, std::vector<std::string>* out)
{
    size_t start = 0;
    while (true) {
        // end is the last break that fits and scan is where the next word is looked for. With room
        // for five equal characters, "aa bb cc" accepts "aa" and "aa bb", rejects the whole, and
        // yields "aa bb" and "cc".
        size_t end = start, scan = start;
        while (true) {
            size_t blank = para.find(' ', scan);
            size_t wordEnd = blank == std::string::npos ? para.size() : blank;
            std::string candidate = para.substr(start, wordEnd - start);
            // Measured without its '&' marks, since they take no room when drawn; the raw text is
            // what gets stored.
            int w = Layout(font, StripPrefix(candidate, noPrefix).text, expandTabs).width;
            // While end equals start nothing has been taken yet, so the piece is accepted even if
            // too wide; otherwise an overlong word would stop all progress.
            if (w <= width || end == start)
                end = wordEnd;
            if (w > width || wordEnd >= para.size())
                break;
            scan = wordEnd + 1;
        }
        // An empty paragraph still gives one empty line, which keeps blank lines in the text.
        out->push_back(para.substr(start, end - start));
        start = end;
        // Blanks at the break belong to neither line.
        while (start < para.size() && para[start] == ' ')
            start++;
        if (start >= para.size())
            return;
    }
}

}  // namespace

INT16 DrawText(HDC hdc, LPCSTR text, INT16 count, LPRECT rect, UINT format)
{
    DeviceContext* dc = DcOf(hdc);
    if (!dc || !text || !rect)
        return 0;
    // A negative count means the text ends at its null byte. The count is in UTF-8 bytes, before
    // conversion.
    int bytes = count < 0 ? int(std::strlen(text)) : count;
    std::string all = Utf8ToCp1252(text, bytes);
    DcFont font = FontOfDC(*dc);
    RealFont& f = *font.real;
    bool single = format & DT_SINGLELINE;
    bool expandTabs = format & DT_EXPANDTABS;
    bool noPrefix = format & DT_NOPREFIX;
    int width = rect->right - rect->left;

    std::vector<std::string> raw;
    if (single) {
        raw.push_back(all);
    } else {
        // Text that ends in a newline gives a last empty line, so "a\n" is two lines high. A
        // carriage return before the newline is dropped.
        size_t start = 0;
        while (true) {
            size_t nl = all.find('\n', start);
            std::string para = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!para.empty() && para.back() == '\r')
                para.pop_back();
            if (format & DT_WORDBREAK)
                WrapParagraph(f, para, width, expandTabs, noPrefix, &raw);
            else
                raw.push_back(para);
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }

    std::vector<Line> lines;
    std::vector<TextLine> laid;
    int widest = 0;
    for (const std::string& r : raw) {
        lines.push_back(StripPrefix(r, noPrefix));
        laid.push_back(Layout(f, lines.back().text, expandTabs));
        widest = std::max(widest, laid.back().width);
    }
    int lineHeight = f.height;
    int total = lineHeight * int(lines.size());

    // Measures without painting: left and top stay, and the right edge moves to the widest line,
    // even if that is past the width used for wrapping.
    if (format & DT_CALCRECT) {
        rect->right = INT16(rect->left + widest);
        rect->bottom = INT16(rect->top + total);
        return INT16(total);
    }
    if (!dc->surface)
        return INT16(total);

    int top = rect->top;
    // Vertical placement applies to single lines. In a rectangle 40 high, a line of 16 starts 12
    // below the top, and the result is 12 + 16 = 28.
    if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    // Gathers background, glyphs and underlines of the lines into one dirty rectangle, recorded on
    // return.
    TouchBatch batch(*dc);
    IRect area{dc->SX(rect->left), dc->SY(rect->top), dc->SX(rect->right), dc->SY(rect->bottom)};
    const IRect* limit = (format & DT_NOCLIP) ? nullptr : &area;

    for (size_t i = 0; i < lines.size(); i++) {
        const TextLine& line = laid[i];
        int left = rect->left;
        // DT_CENTER wins if DT_RIGHT is set too. From left 10 with width 100, a line of 40 starts
        // at 40.
        if (format & DT_CENTER)
            left = rect->left + (width - line.width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - line.width;
        int sx = dc->SX(left), sy = dc->SY(top + int(i) * lineHeight);
        // The background must come before the glyphs, or it would cover them. It spans the line's
        // own width, not the whole rectangle.
        if (dc->state.bkMode == OPAQUE)
            FillBackground(*dc, IRect{sx, sy, sx + line.width, sy + lineHeight}, limit);
        PaintLine(*dc, font, sx, sy, line, limit);
        if (lines[i].underline != std::string::npos)
            UnderlineRange(*dc, font, sx, sy, line, lines[i].underline, lines[i].underline + 1, limit);
    }
    // Placed lower than the top, the answer is where the text ends below the top.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return INT16(top - rect->top + lineHeight);
    return INT16(total);
}
