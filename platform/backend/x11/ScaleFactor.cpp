#include "ScaleFactor.h"

#include <cstdlib>

#include "platform/api/windows.h"

namespace win16::x11 {

int ReadScaleFactor()
{
    long scale = 0;
    if (const char* env = std::getenv("WIN16_SCALE"); env && *env)
        scale = std::strtol(env, nullptr, 10);
    else
        scale = static_cast<INT16>(GetPrivateProfileInt("display", "Scale", 1, "SYSTEM.INI"));
    if (scale < 1)
        return 1;
    return scale > kMaxScale ? kMaxScale : static_cast<int>(scale);
}

}  // namespace win16::x11
