// Drawing shared by message boxes, menus, dialogs and controls, all through the public GDI:
// the user-interface fonts, text with '&' mnemonics, word wrapping, the three-dimensional
// push-button face, and small pictures kept as rows of characters.
#pragma once

#include <string>
#include <vector>

#include "platform/api/windows.h"

namespace win16::user {

// "MS Sans Serif" 8 pt drawn bold, as dialog text is; and the menu font ("System").
// Both live as long as the program.
HFONT DialogFont();
HFONT MenuFont();

// The font a control was given with WM_SETFONT, else the dialog font.
HFONT ControlFont(HFONT given);

// Text in which '&' marks the next character as the mnemonic and "&&" stands for '&'.
struct Mnemonic {
    std::string text;     // without the marks
    int underline = -1;   // byte offset of the marked character, -1 for none
};
Mnemonic ParseMnemonic(const char* text);
// The marked character, lower-cased (ASCII letters and digits), 0 for none.
char MnemonicKey(const char* text);
// True when `ch` (a WM_CHAR code) picks the mnemonic of `text`.
bool MatchesMnemonic(const char* text, unsigned ch);

int TextWidth(HDC hdc, const std::string& text);
int TextWidth(HDC hdc, const char* text, int count);
int FontHeight(HDC hdc);
int FontAscent(HDC hdc);

// Draws `text` with its mnemonic underlined, top-left at (x, y), in the DC's text colour on a
// transparent background. Returns the width drawn.
int DrawMnemonicText(HDC hdc, int x, int y, const char* text, bool underline = true);
int MnemonicTextWidth(HDC hdc, const char* text);

// Breaks text into lines no wider than maxWidth: at blanks where it can, inside a word only when
// the word alone is too wide; "\n" always ends a line. Never splits a UTF-8 sequence.
std::vector<std::string> WrapText(HDC hdc, const std::string& text, int maxWidth);

// Length in bytes of the UTF-8 sequence that starts with `lead`.
int Utf8Length(unsigned char lead);

void FillSolid(HDC hdc, const RECT& r, COLORREF color);
// A line from (x0, y0) up to but not including (x1, y1), one pixel wide.
void DrawLine(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color);
// A one-pixel frame just inside r.
void FrameSolid(HDC hdc, const RECT& r, COLORREF color);

// The Windows 3.1 push-button face in r: black frame with open corners (a double frame for the
// default button), a two-pixel highlight and shadow, or the sunken look when pressed. Returns
// the rectangle left for the text.
RECT DrawPushButtonFace(HDC hdc, const RECT& r, bool pressed, bool isDefault);

// A picture given as rows of characters; each character maps to a colour or is transparent.
struct PictureColor {
    char key;
    COLORREF color;
};
void DrawPicture(HDC hdc, int x, int y, const char* const* rows, int rowCount,
                 const PictureColor* colors, int colorCount);

// Selects an object into a DC for a scope.
class SelectGuard {
public:
    SelectGuard(HDC hdc, HGDIOBJ obj) : hdc_(hdc), old_(obj ? SelectObject(hdc, obj) : 0) {}
    ~SelectGuard() { if (old_) SelectObject(hdc_, old_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
private:
    HDC hdc_;
    HGDIOBJ old_;
};

}  // namespace win16::user
