// The platform's own reader of .FON bitmap fonts: what it reads from small made files of both
// versions, what it refuses or drops in damaged ones, and that for the platform's faces it gives
// every glyph and metric exactly as FreeType reads the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/FonFile.h"
#include "platform/gdi/FreeTypeLib.h"
#include "tests/support/FonBuilder.h"

using win16::gdi::FntFont;
using win16::gdi::ReadFonFonts;

namespace {

void ExpectPattern(const FntFont& font, const fonbuilder::Font& made)
{
    ASSERT_EQ(font.CharCount(), made.widths.size());
    for (unsigned i = 0; i < made.widths.size(); i++) {
        uint16_t width = 0;
        std::vector<uint8_t> bits;
        ASSERT_TRUE(font.GlyphBits(i, &width, &bits)) << i;
        ASSERT_EQ(width, made.widths[i]);
        for (unsigned y = 0; y < made.pixelHeight; y++)
            for (unsigned x = 0; x < width; x++)
                ASSERT_EQ(bits[y * width + x], fonbuilder::Ink(i, x, y)) << i << " " << x << "," << y;
    }
}

}  // namespace

TEST(FonFile, ReadsRasterFontsOfBothVersionsInTheTablesOrder)
{
    fonbuilder::Font v2;
    v2.version = 0x200;
    v2.pixelHeight = 13;
    v2.ascent = 10;
    v2.internalLeading = 2;
    v2.firstChar = 32;
    v2.lastChar = 35;
    v2.widths = {4, 8, 16, 17};  // one, two and three columns of eight
    fonbuilder::Font v3;
    v3.weight = 700;
    v3.defaultChar = 2;
    v3.breakChar = 1;
    std::vector<FntFont> fonts = ReadFonFonts(fonbuilder::File({v2, v3}));
    ASSERT_EQ(fonts.size(), 2u);
    const FntFont& a = fonts[0];
    EXPECT_EQ(a.version, 0x200);
    EXPECT_EQ(a.pixelHeight, 13);
    EXPECT_EQ(a.ascent, 10);
    EXPECT_EQ(a.internalLeading, 2);
    EXPECT_EQ(a.firstChar, 32);
    EXPECT_EQ(a.lastChar, 35);
    EXPECT_EQ(a.maxWidth, 17);
    ExpectPattern(a, v2);
    const FntFont& b = fonts[1];
    EXPECT_EQ(b.version, 0x300);
    EXPECT_EQ(b.weight, 700);
    EXPECT_EQ(b.defaultChar, 2);
    EXPECT_EQ(b.breakChar, 1);
    EXPECT_EQ(b.pitchAndFamily, 0x21);
    ExpectPattern(b, v3);
    uint16_t width = 0;
    std::vector<uint8_t> bits;
    EXPECT_FALSE(b.GlyphBits(3, &width, &bits));  // past lastChar
}

TEST(FonFile, DamagedFilesGiveNoFontOrDropWhatDoesNotFit)
{
    const std::string good = fonbuilder::File({fonbuilder::Font{}});
    ASSERT_EQ(ReadFonFonts(good).size(), 1u);
    const size_t table = 128, fontEntry = table + 2 + 8 + 12 + 8;
    size_t fontAt = size_t(uint8_t(good[fontEntry]) | uint8_t(good[fontEntry + 1]) << 8) * 16;
    struct Case {
        const char* name;
        std::string file;
    };
    auto with = [&](size_t at, uint32_t v, int bytes) {
        std::string f = good;
        if (bytes == 1)
            f[at] = char(v);
        else if (bytes == 2)
            fonbuilder::Put16(f, at, v);
        else
            fonbuilder::Put32(f, at, v);
        return f;
    };
    fonbuilder::Font vector;
    vector.type = 1;
    fonbuilder::Font old;
    old.version = 0x100;
    fonbuilder::Font flat;
    flat.pixelHeight = 0;
    fonbuilder::Font backwards;
    backwards.firstChar = 'C';
    backwards.lastChar = 'A';
    const Case cases[] = {
        {"empty", ""},
        {"not a module", "PK" + good.substr(2)},
        {"module header beyond the end", with(0x3C, 0x7FFFFFF0, 4)},
        {"not a segmented module", with(64, 'P', 1)},
        {"resource table beyond the end", with(64 + 0x24, 0xFFF0, 2)},
        {"alignment shift too large", with(table, 40, 2)},
        {"cut inside the resource table", good.substr(0, fontEntry + 4)},
        {"more entries than the table holds", with(table + 2 + 8 + 12 + 2, 0xFFFF, 2)},
        {"font beyond the end", with(fontEntry, 0xFFFF, 2)},
        {"cut inside the font header", good.substr(0, fontAt + 60)},
        {"cut inside the character table", good.substr(0, fontAt + 148 + 5)},
        {"a vector font", fonbuilder::File({vector})},
        {"version 1", fonbuilder::File({old})},
        {"no pixel height", fonbuilder::File({flat})},
        {"last character before the first", fonbuilder::File({backwards})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(ReadFonFonts(c.file).empty()) << c.name;

    // A glyph whose bits lie past the resource is missing; its font and other glyphs stay.
    std::vector<FntFont> fonts = ReadFonFonts(with(fontAt + 148 + 6 + 2, 0x7FFFFFFF, 4));
    ASSERT_EQ(fonts.size(), 1u);
    uint16_t width = 0;
    std::vector<uint8_t> bits;
    EXPECT_TRUE(fonts[0].GlyphBits(0, &width, &bits));
    EXPECT_FALSE(fonts[0].GlyphBits(1, &width, &bits));
    EXPECT_TRUE(fonts[0].GlyphBits(2, &width, &bits));
}

// The platform's four faces, read by both: the same fonts in the same order, the same header
// fields, and the same bits, offsets and advance for every character (a character FreeType maps
// to no glyph is outside the font's range, and the default character's glyph is the one it
// loads for glyph 0).
TEST(FonFile, ThePlatformsFacesReadAsFreeTypeReadsThem)
{
    const char* env = std::getenv("WIN16_WINE_FONTS");
    std::string dir = env && *env ? env : "/usr/share/wine/fonts";
    const win16::gdi::FreeTypeApi* ft = win16::gdi::FreeType();
    if (!ft)
        GTEST_SKIP() << "FreeType cannot be loaded";
    int compared = 0;
    for (const char* name : {"sserife.fon", "smalle.fon", "vgasys.fon", "vgafix.fon"}) {
        std::string path = dir + "/" + name;
        std::vector<FntFont> fonts = win16::gdi::LoadFonFile(path);
        FT_Face face = nullptr;
        if (ft->New_Face(ft->library, path.c_str(), 0, &face) != 0)
            continue;
        long faces = face->num_faces;
        ft->Done_Face(face);
        ASSERT_EQ(size_t(faces), fonts.size()) << name;
        for (long i = 0; i < faces; i++) {
            ASSERT_EQ(ft->New_Face(ft->library, path.c_str(), i, &face), 0);
            ASSERT_EQ(ft->Select_Size(face, 0), 0);
            if (!face->charmap && face->num_charmaps > 0)
                ft->Set_Charmap(face, face->charmaps[0]);
            FT_WinFNT_HeaderRec h;
            ASSERT_EQ(ft->Get_WinFNT_Header(face, &h), 0);
            const FntFont& f = fonts[size_t(i)];
            SCOPED_TRACE(std::string(name) + " font " + std::to_string(i));
            EXPECT_EQ(f.pixelHeight, h.pixel_height);
            EXPECT_EQ(f.ascent, h.ascent);
            EXPECT_EQ(f.internalLeading, h.internal_leading);
            EXPECT_EQ(f.externalLeading, h.external_leading);
            EXPECT_EQ(f.avgWidth, h.avg_width);
            EXPECT_EQ(f.maxWidth, h.max_width);
            EXPECT_EQ(f.weight, h.weight);
            EXPECT_EQ(f.pitchAndFamily, h.pitch_and_family);
            EXPECT_EQ(f.charSet, h.charset);
            EXPECT_EQ(f.firstChar, h.first_char);
            EXPECT_EQ(f.lastChar, h.last_char);
            EXPECT_EQ(f.defaultChar, h.default_char);
            EXPECT_EQ(f.breakChar, h.break_char);
            for (unsigned code = 0; code < 257; code++) {
                // 256 stands for FreeType's glyph 0, the default character.
                FT_UInt index = code < 256 ? ft->Get_Char_Index(face, code) : 0;
                bool inRange = code >= f.firstChar && code <= f.lastChar;
                if (code < 256) {
                    EXPECT_EQ(index != 0, inRange) << code;
                    if (!inRange)
                        continue;
                }
                ASSERT_EQ(ft->Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
                const FT_Bitmap& bm = face->glyph->bitmap;
                uint16_t width = 0;
                std::vector<uint8_t> bits;
                ASSERT_TRUE(f.GlyphBits(code < 256 ? code - f.firstChar : f.defaultChar, &width, &bits));
                EXPECT_EQ(face->glyph->bitmap_left, 0);
                EXPECT_EQ(face->glyph->bitmap_top, f.ascent);
                EXPECT_EQ((face->glyph->advance.x + 32) >> 6, width) << code;
                ASSERT_EQ(bm.width, width) << code;
                ASSERT_EQ(bm.rows, f.pixelHeight) << code;
                for (unsigned y = 0; y < bm.rows; y++)
                    for (unsigned x = 0; x < bm.width; x++)
                        ASSERT_EQ(bits[y * width + x],
                                  bm.buffer[ptrdiff_t(y) * bm.pitch + x / 8] >> (7 - x % 8) & 1)
                            << code << " " << x << "," << y;
                compared++;
            }
            ft->Done_Face(face);
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "no face of fonts-wine in " << dir;
}
