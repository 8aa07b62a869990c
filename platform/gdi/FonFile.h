// The raster fonts of a .FON file, read by the platform itself: a .FON is a module in the
// segmented (NE) executable format whose FONT resources are each one font in the Windows 2.x /
// 3.x font file layout (a header, a table of character widths and offsets, and the glyphs'
// bits stored column by column of eight pixels). The file is outside input: every offset and
// size in it is checked against the bytes there are, and what does not fit is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win16::gdi {

struct FntFont {
    // The header's fields that GDI reports (TEXTMETRIC's sources), in pixels.
    uint16_t version = 0, points = 0, pixelHeight = 0, ascent = 0, internalLeading = 0,
             externalLeading = 0, weight = 0, avgWidth = 0, maxWidth = 0;
    uint8_t italic = 0, charSet = 0, pitchAndFamily = 0, firstChar = 0, lastChar = 0,
            defaultChar = 0, breakChar = 0;  // defaultChar and breakChar: from firstChar

    // Characters firstChar .. lastChar, read from the font's table when asked (of the several
    // sizes of a face that a file holds, most are never drawn); a glyph whose bits lie outside
    // the resource is marked missing.
    struct Char {
        uint16_t width = 0;
        uint32_t offset = 0;  // into the resource
        bool present = false;
    };
    size_t CharCount() const { return file ? size_t(lastChar - firstChar) + 1 : 0; }
    // The entry of the character with this index from firstChar; false past the last.
    bool CharAt(unsigned index, Char* c) const;

    // The font resource: a part of the file's bytes, which the fonts of one file share.
    std::shared_ptr<const std::string> file;
    size_t start = 0, size = 0;
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(file->data()) + start; }

    // The bits of the glyph with this index from firstChar: width x pixelHeight, 1 = ink.
    // False when there is no such glyph.
    bool GlyphBits(unsigned index, uint16_t* width, std::vector<uint8_t>* bits) const;

    size_t tableAt = 0, tableEntry = 0;  // where the character table lies, checked to fit
};

// Every raster font of a .FON file in the order of its resource table; none when the bytes are
// not such a file. At most kMaxFonts fonts are read.
constexpr size_t kMaxFonts = 64;
std::vector<FntFont> ReadFonFonts(std::string file);
// The same from a file on the host; none when it cannot be read.
std::vector<FntFont> LoadFonFile(const std::string& hostPath);

}  // namespace win16::gdi
