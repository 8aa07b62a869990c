// Writes rc::Resources as a C++ source that defines Win16ProgramResources() (win16res.h) and
// carries the icons in the executable's .win16icons section (the layout is in FORMAT.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RcModel.h"

namespace rc {

// The .win16icons section for these icons; icon i's .ICO bytes are icoSizes[i] bytes at
// icoOffsets[i]. Throws SourceError when an icon's colours do not fit.
std::vector<uint8_t> IconSection(const std::vector<IconRes>& icons, std::vector<size_t>* icoOffsets,
                                 std::vector<size_t>* icoSizes);

// The whole generated source; `origin` names the sources in its header comment.
std::string WriteCpp(const Resources& res, const std::string& origin);

}  // namespace rc
