// Writes pictures as a standard .ICO file: for each image a BITMAPINFOHEADER, its palette, the
// colour rows bottom-up and the AND mask (1 = transparent) bottom-up, rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RcModel.h"

namespace rc {

struct IcoImage {
    Picture picture;
    int bitsPerPixel = 4;  // 1 (black and white), 4 (the VGA palette), 8, 24 or 32
};

// False (with the reason in `error`) when a colour does not fit the image's depth.
bool EncodeIco(const std::vector<IcoImage>& images, std::vector<uint8_t>* ico, std::string* error);

}  // namespace rc
