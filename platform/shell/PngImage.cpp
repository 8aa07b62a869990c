#include "PngImage.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "BinaryFile.h"
#include "platform/common/SharedLibrary.h"

namespace win16::shell {

namespace {

// The three calls of libpng's simplified reader: it does its own error recovery, so nothing of
// libpng's setjmp handling reaches this code.
struct PngLibrary {
    decltype(&png_image_begin_read_from_memory) begin = nullptr;
    decltype(&png_image_finish_read) finish = nullptr;
    decltype(&png_image_free) free = nullptr;
    bool loaded = false;
};

const PngLibrary& Library()
{
    static PngLibrary lib = [] {
        PngLibrary l;
        l.loaded = SharedLibrary("libpng16.so.16")
                       .Bind("png_image_begin_read_from_memory", &l.begin)
                       .Bind("png_image_finish_read", &l.finish)
                       .Bind("png_image_free", &l.free)
                       .Complete();
        return l;
    }();
    return lib;
}

}  // namespace

bool PngAvailable() { return Library().loaded; }

bool DecodePng(const uint8_t* data, size_t size, RgbaImage* image)
{
    const PngLibrary& lib = Library();
    if (!lib.loaded || size < 8 || size > kMaxPngBytes || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!lib.begin(&png, data, size))
        return false;
    if (png.width == 0 || png.height == 0 || png.width > unsigned(kMaxPngSide) || png.height > unsigned(kMaxPngSide)) {
        lib.free(&png);
        return false;
    }
    png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels(size_t(png.width) * png.height);
    if (!lib.finish(&png, nullptr, pixels.data(), 0, nullptr)) {
        lib.free(&png);
        return false;
    }
    lib.free(&png);
    image->width = int(png.width);
    image->height = int(png.height);
    image->argb = std::move(pixels);
    return true;
}

bool ReadPngFile(const std::string& hostPath, RgbaImage* image)
{
    std::string bytes;
    return ReadSmallFile(hostPath, kMaxPngBytes, &bytes) &&
           DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

RgbaImage ScaleImage(const RgbaImage& image, int side)
{
    RgbaImage out;
    out.width = out.height = side;
    out.argb.resize(size_t(side) * side);
    if (image.width == side && image.height == side) {
        out.argb = image.argb;
        return out;
    }
    for (int y = 0; y < side; ++y) {
        int y0 = y * image.height / side, y1 = std::max(y0 + 1, (y + 1) * image.height / side);
        for (int x = 0; x < side; ++x) {
            int x0 = x * image.width / side, x1 = std::max(x0 + 1, (x + 1) * image.width / side);
            uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t p = image.argb[size_t(sy) * image.width + sx];
                    uint32_t pa = p >> 24;
                    a += pa;
                    r += pa * (p >> 16 & 0xFF);
                    g += pa * (p >> 8 & 0xFF);
                    b += pa * (p & 0xFF);
                    ++n;
                }
            uint32_t pixel = 0;
            if (a)
                pixel = uint32_t(a / n) << 24 | uint32_t(r / a) << 16 | uint32_t(g / a) << 8 | uint32_t(b / a);
            out.argb[size_t(y) * side + x] = pixel;
        }
    }
    return out;
}

}  // namespace win16::shell
