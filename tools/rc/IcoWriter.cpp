#include "IcoWriter.h"

#include <algorithm>
#include <cstdio>

#include "RcReader.h"

namespace rc {

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

size_t RowBytes(int width, int bits) { return size_t((width * bits + 31) / 32) * 4; }

// One image in the BITMAPINFOHEADER form that .ICO, NE and PE files share.
bool EncodeImage(const IcoImage& image, std::vector<uint8_t>* dib, std::string* error)
{
    const Picture& p = image.picture;
    const int bits = image.bitsPerPixel;
    std::vector<uint32_t> palette;
    if (bits == 1)
        palette = {0x000000, 0xFFFFFF};
    else if (bits == 4)
        palette.assign(kVgaPalette, kVgaPalette + 16);
    else if (bits == 8) {
        for (size_t i = 0; i < p.rgb.size(); ++i)
            if (p.opaque[i] && std::find(palette.begin(), palette.end(), p.rgb[i]) == palette.end())
                palette.push_back(p.rgb[i]);
        if (palette.size() > 256) {
            *error = "more than 256 colours in an 8-bit image";
            return false;
        }
        palette.resize(256, 0);
    } else if (bits != 24 && bits != 32) {
        *error = "an icon image has 1, 4, 8, 24 or 32 bits per pixel";
        return false;
    }

    const size_t colorRow = RowBytes(p.width, bits), maskRow = RowBytes(p.width, 1);
    Put32(dib, 40);
    Put32(dib, uint32_t(p.width));
    Put32(dib, uint32_t(p.height * 2));  // the colour image and the mask, one above the other
    Put16(dib, 1);
    Put16(dib, uint32_t(bits));
    Put32(dib, 0);  // BI_RGB
    Put32(dib, uint32_t((colorRow + maskRow) * size_t(p.height)));
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, uint32_t(palette.size()));
    Put32(dib, 0);
    for (uint32_t c : palette)
        Put32(dib, c & 0xFFFFFF);  // R, G, B in the order B, G, R, 0

    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colorRow, 0);
        for (int x = 0; x < p.width; ++x) {
            size_t i = size_t(y) * size_t(p.width) + size_t(x);
            // A transparent pixel is black in the colour image, so AND then XOR leaves the screen.
            uint32_t c = p.opaque[i] ? p.rgb[i] : 0;
            if (bits == 24 || bits == 32) {
                size_t o = size_t(x) * size_t(bits / 8);
                row[o] = uint8_t(c);
                row[o + 1] = uint8_t(c >> 8);
                row[o + 2] = uint8_t(c >> 16);
                if (bits == 32)
                    row[o + 3] = p.opaque[i] ? 0xFF : 0x00;
                continue;
            }
            auto at = std::find(palette.begin(), palette.end(), c);
            if (at == palette.end()) {
                char text[80];
                std::snprintf(text, sizeof text, "colour %06X does not fit a %d-bit image", unsigned(c), bits);
                *error = text;
                return false;
            }
            unsigned index = unsigned(at - palette.begin());
            if (bits == 8)
                row[size_t(x)] = uint8_t(index);
            else if (bits == 4)
                row[size_t(x) / 2] |= uint8_t(x % 2 ? index : index << 4);
            else if (index)
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
        dib->insert(dib->end(), row.begin(), row.end());
    }
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < p.width; ++x)
            if (!p.opaque[size_t(y) * size_t(p.width) + size_t(x)])
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        dib->insert(dib->end(), row.begin(), row.end());
    }
    return true;
}

}  // namespace

bool EncodeIco(const std::vector<IcoImage>& images, std::vector<uint8_t>* ico, std::string* error)
{
    std::vector<std::vector<uint8_t>> dibs(images.size());
    for (size_t i = 0; i < images.size(); ++i)
        if (!EncodeImage(images[i], &dibs[i], error))
            return false;
    ico->clear();
    Put16(ico, 0);
    Put16(ico, 1);  // icons, not cursors
    Put16(ico, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IcoImage& im = images[i];
        ico->push_back(uint8_t(im.picture.width >= 256 ? 0 : im.picture.width));
        ico->push_back(uint8_t(im.picture.height >= 256 ? 0 : im.picture.height));
        ico->push_back(uint8_t(im.bitsPerPixel == 1 ? 2 : im.bitsPerPixel == 4 ? 16 : 0));
        ico->push_back(0);
        Put16(ico, 1);
        Put16(ico, uint32_t(im.bitsPerPixel));
        Put32(ico, uint32_t(dibs[i].size()));
        Put32(ico, offset);
        offset += uint32_t(dibs[i].size());
    }
    for (const auto& dib : dibs)
        ico->insert(ico->end(), dib.begin(), dib.end());
    return true;
}

}  // namespace rc
