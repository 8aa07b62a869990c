// The icon readers of each file format that ExtractIcon knows. Each counts the icons of its file
// and, when `index` is one of them, gives that icon as the bytes of a .ICO file holding all its
// images, so that one rule (DecodeIcoBest) picks the image to show whatever the format.
// They read only the headers and directories they need, and the one icon asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "BinaryFile.h"

namespace win16::shell {

// A Windows NE executable or library (16-bit): RT_GROUP_ICON entries of the resource table in
// their order. `neOffset` is where the "NE" header starts.
int NeIcons(const BinaryFile& file, uint32_t neOffset, int index, std::vector<uint8_t>* ico);
// A Windows PE executable or library: RT_GROUP_ICON entries of the .rsrc directory in directory
// order (named entries first, then ids ascending, as linkers store them).
int PeIcons(const BinaryFile& file, uint32_t peOffset, int index, std::vector<uint8_t>* ico);
// An ELF executable of this platform: the .win16icons section that w16rc puts in it.
int ElfIcons(const BinaryFile& file, int index, std::vector<uint8_t>* ico);

// A .ICO file made of a group icon directory (the NE and PE form: 14-byte entries ending in the
// id of each image) and the images it names; `image` fetches one image by id. False when the
// group is malformed or an image is missing.
bool IcoFromGroup(const Bytes& group, const std::function<bool(uint16_t id, std::vector<uint8_t>*)>& image,
                  std::vector<uint8_t>* ico);

}  // namespace win16::shell
