// The arithmetic of GetFreeSystemResources, apart so that it can be checked by itself.
#pragma once

#include <cstdint>

#include "platform/api/windows.h"

namespace win16 {

// The free share of a limit in whole percent, 0 when the limit is reached or passed.
UINT FreeResourcePercent(uint64_t used, uint64_t limit);

}  // namespace win16
