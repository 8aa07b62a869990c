// A .FON file from the disk: any bytes give fonts whose every glyph lies inside the file's
// bytes and has as many pixels as its width and the font's height say.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/FonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string file(reinterpret_cast<const char*>(data), size);
    std::vector<win16::gdi::FntFont> fonts = win16::gdi::ReadFonFonts(file);
    if (fonts.size() > win16::gdi::kMaxFonts)
        abort();
    for (const win16::gdi::FntFont& font : fonts) {
        if (font.pixelHeight == 0 || font.lastChar < font.firstChar)
            abort();
        for (unsigned i = 0; i <= font.CharCount(); i++) {
            uint16_t width = 0;
            std::vector<uint8_t> bits;
            if (font.GlyphBits(i, &width, &bits) && bits.size() != size_t(width) * font.pixelHeight)
                abort();
        }
    }
    return 0;
}
