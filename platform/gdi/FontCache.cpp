#include "FontCache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include <unistd.h>

#include "Cp1252.h"
#include "FonFile.h"
#include "FreeTypeLib.h"

namespace win16::gdi {

namespace {

enum FaceClass { kSans, kSmall, kSystem, kFixed, kClasses };

// What GetTextFace answers, whichever file stands in for the face.
const char* const kCanonicalName[kClasses] = {"MS Sans Serif", "Small Fonts", "System", "Fixedsys"};
const char* const kWineFile[kClasses] = {"sserife.fon", "smalle.fon", "vgasys.fon", "vgafix.fon"};
const char* const kXPrefix[kClasses] = {"helvR", "helvR", "helvB", "courR"};
const char* const kDejaVu[kClasses] = {"DejaVuSans.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                        "DejaVuSansMono.ttf"};
// The character height a request of height 0 gets: the faces' 8 point (10 for System) sizes.
const int kDefaultCharHeight[kClasses] = {11, 9, 13, 12};

// One size of a face: a font of a .FON file read by the platform itself, or a FreeType face.
struct Strike {
    const FntFont* fnt = nullptr;
    FT_Face face = nullptr;
    int cell = 0;        // ascent + descent
    int charHeight = 0;  // cell less internal leading
};

struct Family {
    bool loaded = false;
    std::vector<FntFont> fon;     // the .FON file's fonts; strikes point into it
    std::vector<Strike> strikes;  // by cell height
    std::string scalablePath;
};

std::string Lower(const char* s)
{
    std::string out;
    for (; *s; s++)
        out.push_back(char(std::tolower(static_cast<unsigned char>(*s))));
    return out;
}

FaceClass ClassOf(const LOGFONT& lf)
{
    std::string name = Lower(lf.lfFaceName);
    bool fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
    if (name == "helv" || name == "ms sans serif" || name == "ms shell dlg")
        return kSans;
    if (name == "small fonts")
        return kSmall;
    if (name == "system")
        return kSystem;
    if (name == "courier" || name == "courier new" || name == "fixedsys" || name == "terminal")
        return kFixed;
    if (fixed)
        return kFixed;
    if (name.empty() && (lf.lfPitchAndFamily & 0xF0) != FF_SWISS)
        return kSystem;
    return kSans;
}

// A FreeType strike's cell and character height.
bool MeasureStrike(FT_Face face, Strike* s)
{
    if (face->num_fixed_sizes < 1)
        return false;
    int ascent = int((face->size->metrics.ascender + 63) >> 6);
    int descent = int((-face->size->metrics.descender + 63) >> 6);
    s->cell = ascent + descent;
    s->charHeight = std::min(s->cell, int((face->available_sizes[0].y_ppem + 32) >> 6));
    return true;
}

void AddFonStrikes(Family* family, const std::string& path)
{
    family->fon = LoadFonFile(path);
    for (const FntFont& fnt : family->fon) {
        Strike s;
        s.fnt = &fnt;
        s.cell = fnt.pixelHeight;
        s.charHeight = fnt.pixelHeight - fnt.internalLeading;
        family->strikes.push_back(s);
    }
}

// The fallbacks' strikes, through FreeType: loaded only when a file of them is there.
void AddStrikes(Family* family, const std::string& path)
{
    if (access(path.c_str(), R_OK) != 0)
        return;
    const FreeTypeApi* ft = FreeType();
    if (!ft)
        return;
    long faces = 1;
    for (long i = 0; i < faces; i++) {
        FT_Face face = nullptr;
        if (ft->New_Face(ft->library, path.c_str(), i, &face) != 0)
            return;
        faces = face->num_faces;
        Strike s;
        s.face = face;
        if (face->num_fixed_sizes < 1 || ft->Select_Size(face, 0) != 0 || !MeasureStrike(face, &s)) {
            ft->Done_Face(face);
            continue;
        }
        if (face->num_charmaps > 0 && !face->charmap)
            ft->Set_Charmap(face, face->charmaps[0]);
        family->strikes.push_back(s);
    }
}

bool FileOpens(const std::string& path)
{
    if (access(path.c_str(), R_OK) != 0)
        return false;
    const FreeTypeApi* ft = FreeType();
    FT_Face face = nullptr;
    if (!ft || ft->New_Face(ft->library, path.c_str(), 0, &face) != 0)
        return false;
    ft->Done_Face(face);
    return true;
}

Family& FamilyOf(FaceClass c)
{
    static Family families[kClasses];
    Family& f = families[c];
    if (f.loaded)
        return f;
    f.loaded = true;
    const char* wine = std::getenv("WIN16_WINE_FONTS");
    AddFonStrikes(&f, std::string(wine && *wine ? wine : "/usr/share/wine/fonts") + "/" + kWineFile[c]);
    if (f.strikes.empty()) {
        for (const char* dir : {"/usr/share/fonts/X11/75dpi/", "/usr/share/fonts/X11/100dpi/"})
            for (const char* size : {"08", "10", "12", "14", "18", "24"})
                AddStrikes(&f, std::string(dir) + kXPrefix[c] + size + "-ISO8859-1.pcf.gz");
    }
    if (f.strikes.empty()) {
        std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + kDejaVu[c];
        if (FileOpens(path))
            f.scalablePath = path;
    }
    std::stable_sort(f.strikes.begin(), f.strikes.end(),
                     [](const Strike& a, const Strike& b) { return a.cell < b.cell; });
    f.strikes.erase(std::unique(f.strikes.begin(), f.strikes.end(),
                                [](const Strike& a, const Strike& b) { return a.cell == b.cell; }),
                    f.strikes.end());
    if (f.strikes.empty() && f.scalablePath.empty())
        std::fprintf(stderr, "win16: no font file found for \"%s\" (install fonts-wine)\n",
                     kCanonicalName[c]);
    return f;
}

// The largest strike not above the wanted height, else the smallest: a negative height asks
// for the character height, a positive one for the cell.
size_t PickStrike(const Family& f, int lfHeight, FaceClass c)
{
    bool byChar = lfHeight <= 0;
    int want = lfHeight == 0 ? kDefaultCharHeight[c] : std::abs(lfHeight);
    size_t best = 0;
    bool found = false;
    for (size_t i = 0; i < f.strikes.size(); i++) {
        int have = byChar ? f.strikes[i].charHeight : f.strikes[i].cell;
        if (have <= want) {
            best = i;
            found = true;
        }
    }
    if (!found) {
        int smallest = 1 << 30;
        for (size_t i = 0; i < f.strikes.size(); i++) {
            int have = byChar ? f.strikes[i].charHeight : f.strikes[i].cell;
            if (have < smallest) {
                smallest = have;
                best = i;
            }
        }
    }
    return best;
}

void FillFntMetrics(RealFont* font, const FntFont& h)
{
    font->height = h.pixelHeight;
    font->ascent = h.ascent;
    font->descent = h.pixelHeight - h.ascent;
    font->internalLeading = h.internalLeading;
    font->externalLeading = h.externalLeading;
    font->aveCharWidth = h.avgWidth;
    font->maxCharWidth = h.maxWidth;
    font->weight = h.weight;
    font->pitchAndFamily = h.pitchAndFamily;
    font->charSet = h.charSet;
    font->firstChar = h.firstChar;
    font->lastChar = h.lastChar;
    font->defaultChar = BYTE(h.firstChar + h.defaultChar);
    font->breakChar = BYTE(h.firstChar + h.breakChar);
}

void FillMetrics(RealFont* font, FT_Face face, FaceClass c, int ppem)
{
    font->unicodeMap = true;
    font->ascent = int((face->size->metrics.ascender + 63) >> 6);
    font->descent = int((-face->size->metrics.descender + 63) >> 6);
    font->height = font->ascent + font->descent;
    if (ppem == 0 && face->num_fixed_sizes > 0)
        ppem = int((face->available_sizes[0].y_ppem + 32) >> 6);
    font->internalLeading = std::max(0, font->height - ppem);
    font->maxCharWidth = int((face->size->metrics.max_advance + 63) >> 6);
    font->weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    // TEXTMETRIC's pitch bit is set for variable pitch.
    font->pitchAndFamily = BYTE((FT_IS_FIXED_WIDTH(face) ? 0 : 1) | (c == kFixed ? FF_MODERN : FF_SWISS));
    font->firstChar = 32;
    font->lastChar = 255;
    font->defaultChar = '?';
    font->breakChar = ' ';
    font->aveCharWidth = font->GlyphOf('x').advance;
}

}  // namespace

const Glyph& RealFont::GlyphOf(uint8_t code)
{
    if (!glyphs_)
        glyphs_ = std::make_unique<Glyphs>();
    Glyph& g = glyphs_->glyph[code];
    if (glyphs_->loaded[code])
        return g;
    glyphs_->loaded[code] = true;
    if (fnt)
        return LoadFntGlyph(code, &g);
    auto* f = static_cast<FT_Face>(face);
    const FreeTypeApi* ft = FreeType();
    if (!f || !ft)
        return g;
    FT_UInt index = 0;
    if (unicodeMap) {
        uint32_t cp = Cp1252ToUnicode(code);
        index = cp >= 0x20 ? ft->Get_Char_Index(f, cp) : 0;
    } else {
        index = ft->Get_Char_Index(f, code);
    }
    if (index == 0 && code != defaultChar) {
        g = GlyphOf(defaultChar);
        return g;
    }
    if (ft->Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        g.advance = int16_t(aveCharWidth);
        return g;
    }
    FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = int16_t(slot->bitmap_left);
    g.top = int16_t(slot->bitmap_top);
    g.width = uint16_t(bm.width);
    g.rows = uint16_t(bm.rows);
    g.advance = int16_t((slot->advance.x + 32) >> 6);
    g.bits.assign(size_t(bm.width) * bm.rows, 0);
    for (unsigned y = 0; y < bm.rows; y++) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; x++) {
            bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7)) & 1)
                                                           : row[x] >= 128;
            g.bits[size_t(y) * bm.width + x] = ink;
        }
    }
    return g;
}

// A character outside the font's range draws as its default character; the default character
// itself, when outside the range, is the glyph the header names by its index.
const Glyph& RealFont::LoadFntGlyph(uint8_t code, Glyph* g)
{
    bool inRange = code >= fnt->firstChar && code <= fnt->lastChar;
    if (!inRange && code != defaultChar) {
        *g = GlyphOf(defaultChar);
        return *g;
    }
    unsigned index = inRange ? unsigned(code - fnt->firstChar) : fnt->defaultChar;
    uint16_t width = 0;
    if (!fnt->GlyphBits(index, &width, &g->bits)) {
        g->advance = int16_t(aveCharWidth);
        return *g;
    }
    g->left = 0;
    g->top = int16_t(fnt->ascent);
    g->width = width;
    g->rows = fnt->pixelHeight;
    g->advance = int16_t(width);
    return *g;
}

bool RealFont::FntChar(uint8_t code, FntFont::Char* c) const
{
    bool inRange = code >= fnt->firstChar && code <= fnt->lastChar;
    if (!inRange && code != defaultChar)
        code = defaultChar;
    inRange = code >= fnt->firstChar && code <= fnt->lastChar;
    unsigned index = inRange ? unsigned(code - fnt->firstChar) : fnt->defaultChar;
    return fnt->CharAt(index, c) && c->present;
}

int RealFont::FntAdvance(uint8_t code) const
{
    FntFont::Char c;
    return FntChar(code, &c) ? c.width : aveCharWidth;
}

const uint8_t* RealFont::FntBits(uint8_t code, uint16_t* width) const
{
    FntFont::Char c;
    if (!fnt || !FntChar(code, &c) || c.width == 0)
        return nullptr;
    *width = c.width;
    return fnt->Data() + c.offset;
}

int RealFont::Width(const std::string& text)
{
    int w = 0;
    for (char c : text)
        w += Advance(uint8_t(c));
    return w;
}

RealFont* RealizeFont(const LOGFONT& lf)
{
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<RealFont>> cache;
    FaceClass c = ClassOf(lf);
    Family& family = FamilyOf(c);
    bool wantBold = lf.lfWeight >= 600;

    int sizeKey = 0;  // strike index, or the pixel size of a scalable face (negative)
    if (!family.strikes.empty()) {
        sizeKey = int(PickStrike(family, lf.lfHeight, c));
    } else if (!family.scalablePath.empty()) {
        int ppem = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight == 0 ? kDefaultCharHeight[c]
                                                                     : lf.lfHeight * 4 / 5;
        sizeKey = -std::clamp(ppem, 4, 200);
    } else {
        static RealFont empty = [] {
            RealFont f;
            f.height = 16;
            f.ascent = 13;
            f.descent = 3;
            f.aveCharWidth = 7;
            f.maxCharWidth = 7;
            f.faceName = "System";
            return f;
        }();
        return &empty;
    }
    auto key = std::make_tuple(int(c), sizeKey, wantBold);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();

    auto font = std::make_unique<RealFont>();
    font->faceName = kCanonicalName[c];
    FT_Face face = nullptr;
    int ppem = 0;
    if (sizeKey >= 0) {
        const Strike& strike = family.strikes[size_t(sizeKey)];
        font->fnt = strike.fnt;
        face = strike.face;
    } else if (const FreeTypeApi* ft = FreeType()) {
        ppem = -sizeKey;
        if (ft->New_Face(ft->library, family.scalablePath.c_str(), 0, &face) != 0)
            face = nullptr;
        else
            ft->Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
    }
    font->face = face;
    if (font->fnt)
        FillFntMetrics(font.get(), *font->fnt);
    else if (face)
        FillMetrics(font.get(), face, c, ppem);
    if (wantBold && font->weight < 600) {
        font->synthBold = true;
        font->overhang = 1;
        font->weight = FW_BOLD;
        font->aveCharWidth += 1;
        font->maxCharWidth += 1;
    }
    RealFont* result = font.get();
    cache.emplace(key, std::move(font));
    return result;
}

}  // namespace win16::gdi
