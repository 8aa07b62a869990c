// Pictures of 0x00RRGGBB pixels as files: PNG (uncompressed deflate blocks, which every reader
// takes) and 24-bit BMP. No library: screenshots of tests must not depend on one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win16 {

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels);
bool WriteBmp(const std::string& path, int width, int height, const uint32_t* pixels);
// The PNG file's bytes (for tests of the encoder itself).
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);

}  // namespace win16
