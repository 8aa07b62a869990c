#include "FonFile.h"

#include <algorithm>
#include <string_view>

#include "../kernel/FileText.h"

namespace win16::gdi {

namespace {

// A bounded little-endian view of the file: a read past the end answers 0 and marks the view
// bad, so that a caller checks once after a group of reads.
struct Bytes {
    std::string_view s;
    bool bad = false;

    bool Has(size_t at, size_t n) const { return at <= s.size() && n <= s.size() - at; }
    uint8_t U8(size_t at)
    {
        if (!Has(at, 1)) {
            bad = true;
            return 0;
        }
        return uint8_t(s[at]);
    }
    uint16_t U16(size_t at) { return uint16_t(U8(at) | U8(at + 1) << 8); }
    uint32_t U32(size_t at) { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
};

constexpr uint16_t kFontType = 0x8008;  // RT_FONT, an integer type (high bit set)
constexpr size_t kHeaderV2 = 118, kHeaderV3 = 148;

// The font resource of `size` bytes at `start` in the file, or false when it is not a raster
// font of version 2 or 3.
bool ReadFont(const std::shared_ptr<const std::string>& file, size_t start, size_t size, FntFont* out)
{
    Bytes b{std::string_view(*file).substr(start, size)};
    FntFont f;
    f.version = b.U16(0);
    uint16_t type = b.U16(66);
    f.points = b.U16(68);
    f.ascent = b.U16(74);
    f.internalLeading = b.U16(76);
    f.externalLeading = b.U16(78);
    f.italic = b.U8(80);
    f.weight = b.U16(83);
    f.charSet = b.U8(85);
    f.pixelHeight = b.U16(88);
    f.pitchAndFamily = b.U8(90);
    f.avgWidth = b.U16(91);
    f.maxWidth = b.U16(93);
    f.firstChar = b.U8(95);
    f.lastChar = b.U8(96);
    f.defaultChar = b.U8(97);
    f.breakChar = b.U8(98);
    if (b.bad || (f.version != 0x200 && f.version != 0x300) || (type & 1) || f.pixelHeight == 0 ||
        f.lastChar < f.firstChar)
        return false;
    // The table has one entry more than there are characters (the absolute space); it is not
    // drawn, so it is not kept.
    size_t count = size_t(f.lastChar - f.firstChar) + 1;
    f.tableAt = f.version == 0x200 ? kHeaderV2 : kHeaderV3;
    f.tableEntry = f.version == 0x200 ? 4 : 6;
    if (f.tableAt > size || count * f.tableEntry > size - f.tableAt)
        return false;
    f.file = file;
    f.start = start;
    f.size = size;
    *out = std::move(f);
    return true;
}

}  // namespace

bool FntFont::CharAt(unsigned index, Char* c) const
{
    if (index >= CharCount())
        return false;
    // The whole table lies inside the resource (checked when the font was read): an entry is
    // read without a check of its own.
    const uint8_t* entry = Data() + tableAt + size_t(index) * tableEntry;
    auto u16 = [](const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); };
    c->width = u16(entry);
    c->offset = version == 0x200 ? u16(entry + 2) : uint32_t(u16(entry + 2)) | uint32_t(u16(entry + 4)) << 16;
    size_t columns = (size_t(c->width) + 7) / 8;
    c->present = c->offset <= size && columns * pixelHeight <= size - c->offset;
    return true;
}

bool FntFont::GlyphBits(unsigned index, uint16_t* width, std::vector<uint8_t>* bits) const
{
    Char c;
    if (!CharAt(index, &c) || !c.present)
        return false;
    *width = c.width;
    bits->assign(size_t(c.width) * pixelHeight, 0);
    // Column after column of eight pixels, each column pixelHeight bytes, the leftmost pixel in
    // the top bit.
    const uint8_t* data = Data() + c.offset;
    for (size_t x = 0; x < c.width; x++) {
        const uint8_t* column = data + (x / 8) * pixelHeight;
        for (size_t y = 0; y < pixelHeight; y++)
            (*bits)[y * c.width + x] = column[y] >> (7 - x % 8) & 1;
    }
    return true;
}

std::vector<FntFont> ReadFonFonts(std::string bytes)
{
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    const std::string& file = *shared;
    std::vector<FntFont> fonts;
    Bytes b{file};
    if (b.U16(0) != 0x5A4D)  // "MZ"
        return fonts;
    size_t ne = b.U32(0x3C);
    if (b.bad || b.U16(ne) != 0x454E)  // "NE"
        return fonts;
    size_t table = ne + b.U16(ne + 0x24);
    unsigned shift = b.U16(table);
    if (b.bad || shift > 16)
        return fonts;
    // Blocks of one type each: the type, the number of resources, four reserved bytes, then
    // the resources' entries of twelve bytes (offset and length in units of 1 << shift).
    size_t at = table + 2;
    while (fonts.size() < kMaxFonts) {
        uint16_t type = b.U16(at);
        uint16_t count = b.U16(at + 2);
        if (b.bad || type == 0)
            break;
        at += 8;
        if (!b.Has(at, size_t(count) * 12))
            break;
        for (uint16_t i = 0; i < count && fonts.size() < kMaxFonts; i++, at += 12) {
            if (type != kFontType)
                continue;
            size_t offset = size_t(b.U16(at)) << shift;
            size_t length = size_t(b.U16(at + 2)) << shift;
            if (offset >= file.size())
                continue;
            FntFont font;
            if (ReadFont(shared, offset, std::min(length, file.size() - offset), &font))
                fonts.push_back(std::move(font));
        }
    }
    return fonts;
}

std::vector<FntFont> LoadFonFile(const std::string& hostPath)
{
    std::string file;
    if (!ReadFileText(hostPath, &file))
        return {};
    return ReadFonFonts(std::move(file));
}

}  // namespace win16::gdi
