// Fonts as GDI draws them: the platform's face table (face name -> font file), the choice of
// a bitmap strike by height, metrics in Windows' terms, and glyphs rasterised once per font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../api/windows.h"
#include "FonFile.h"

namespace win16::gdi {

struct Glyph {
    int16_t left = 0, top = 0;  // from the pen position to the left and top edges, up from the baseline
    uint16_t width = 0, rows = 0;
    int16_t advance = 0;        // without the extra pixel of synthesised bold
    std::vector<uint8_t> bits;  // width x rows, 1 = ink
};

class RealFont {
public:
    // In pixels, as TEXTMETRIC reports them.
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL, overhang = 0;
    BYTE pitchAndFamily = 0, charSet = ANSI_CHARSET;
    BYTE firstChar = 32, lastChar = 255, defaultChar = '?', breakChar = ' ';
    bool synthBold = false;  // drawn twice, one pixel apart
    std::string faceName;    // what GetTextFace reports

    // A code page 1252 character.
    const Glyph& GlyphOf(uint8_t code);
    int Advance(uint8_t code)
    {
        int advance = fnt ? FntAdvance(code) : GlyphOf(code).advance;
        return advance + (synthBold ? 1 : 0);
    }
    int Width(const std::string& cp1252);
    // The glyph of a .FON font's character as the font stores it (columns of eight pixels,
    // each `fnt->pixelHeight` bytes, the leftmost pixel in the top bit), without a Glyph
    // made for it: null when nothing is drawn for it.
    const uint8_t* FntBits(uint8_t code, uint16_t* width) const;

    const FntFont* fnt = nullptr;  // a font of a .FON file; else
    void* face = nullptr;          // an FT_Face, shared between fonts of one strike
    bool unicodeMap = false;       // the face's charmap is Unicode (else code page bytes)

private:
    const Glyph& LoadFntGlyph(uint8_t code, Glyph* g);
    // The entry of the glyph drawn for a character, by the rules of LoadFntGlyph; false when
    // the font has no such glyph.
    bool FntChar(uint8_t code, FntFont::Char* c) const;
    int FntAdvance(uint8_t code) const;

    // Made at the first glyph asked for: a .FON font measures and draws from its own tables
    // and never needs them.
    struct Glyphs {
        Glyph glyph[256];
        bool loaded[256] = {};
    };
    std::unique_ptr<Glyphs> glyphs_;
};

// The font for a LOGFONT; never null (falls back to any face the platform can find, and as a
// last resort to an empty font whose glyphs draw nothing).
RealFont* RealizeFont(const LOGFONT& lf);

}  // namespace win16::gdi
