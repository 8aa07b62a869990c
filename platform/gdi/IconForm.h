// The platform's form of an icon in memory, inside a movable global block:
//   12-byte header: "WICO", width (16 bits), height (16 bits), bits per pixel (8 bits), 3 zero
//   bytes; then the colour image at those bits, top row first (4: two VGA palette indices a
//   byte, high nibble first; 8: one index of the 256-colour palette a byte; 24: R, G, B bytes),
//   each row padded to a whole byte; then the mask, one bit a pixel, 1 = transparent, rows
//   padded to a whole byte, high bit first.
// The block holds everything needed to draw it, so a copy of its bytes is a usable icon again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GdiInternal.h"

namespace win16::gdi {

struct IconBlockView {
    int width = 0, height = 0, bits = 0;
    const uint8_t* color = nullptr;
    const uint8_t* mask = nullptr;
    const uint8_t* end = nullptr;  // past the mask's last byte
    size_t colorStride = 0, maskStride = 0;
};

constexpr size_t kIconHeaderSize = 12;

size_t IconBlockSize(int width, int height, int bits);
// False when the bytes are not a whole icon block.
bool ParseIconBlock(const uint8_t* data, size_t size, IconBlockView* view);
// The colours of the pixels [x0, x1) of row y as 0x00RRGGBB, into out[0 .. x1 - x0).
void IconColors(const IconBlockView& v, int y, int x0, int x1, uint32_t* out);
// Whether 24-bit rows decode with the processor's byte shuffle where it has one (the default),
// or a pixel at a time, as on processors without.
void UseIconShuffleForTest(bool on);
inline bool IconMasked(const IconBlockView& v, int x, int y)
{
    return v.mask[size_t(y) * v.maskStride + size_t(x >> 3)] >> (7 - (x & 7)) & 1;
}

// Bounds that no icon passes: a directory of more images, or an image larger than a 256 x 256
// one of 32 bits with its mask and the largest header and palette, is not an icon.
constexpr size_t kMaxIconImages = 256;
constexpr size_t kMaxIconImageBytes = 124 + 256 * 4 + 256 * 256 * 4 + 256 * 32;

// One image of an icon as its header describes it.
struct IconCandidate {
    int width = 0, height = 0, bits = 0;
    size_t bytes = 0;  // what the image uses of its bytes
};
// Looks at an image of `size` bytes by its first `headSize` bytes (the header: 40 are enough):
// false when it is no image that the decoder reads.
bool ProbeDibIcon(const uint8_t* head, size_t headSize, size_t size, IconCandidate* candidate);
// The image to show among several: nearest to 32 x 32, then the most colours the display
// shows, else the fewest.
size_t BestIconImage(const std::vector<IconCandidate>& candidates);

// The decoders with the bit depth of each image, for choosing among them.
bool DecodeDibIconBits(const uint8_t* data, size_t size, IconImage* image, int* bits);
bool DecodeIcoImages(const uint8_t* data, size_t size, std::vector<IconImage>* images,
                     std::vector<int>* bits);

}  // namespace win16::gdi
