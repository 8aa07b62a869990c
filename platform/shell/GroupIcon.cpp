#include "IconReaders.h"

namespace win16::shell {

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

}  // namespace

bool IcoFromGroup(const Bytes& group, const std::function<bool(uint16_t, std::vector<uint8_t>*)>& image,
                  std::vector<uint8_t>* ico)
{
    uint16_t count = group.u16(4);
    if (group.u16(0) != 0 || group.u16(2) != 1 || count == 0 || !group.has(6, size_t(count) * 14))
        return false;
    std::vector<std::vector<uint8_t>> images(count);
    for (uint16_t i = 0; i < count; ++i)
        if (!image(group.u16(6 + size_t(i) * 14 + 12), &images[i]))
            return false;
    ico->clear();
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, count);
    uint32_t offset = 6 + 16 * uint32_t(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = group.data() + 6 + size_t(i) * 14;
        ico->insert(ico->end(), e, e + 8);  // width, height, colours, reserved, planes, bits
        Put32(ico, uint32_t(images[i].size()));
        Put32(ico, offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& im : images)
        ico->insert(ico->end(), im.begin(), im.end());
    return true;
}

}  // namespace win16::shell
