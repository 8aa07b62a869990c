// What USER needs of SHELL: the drop handle that WM_DROPFILES carries.
#pragma once

#include <string>
#include <vector>

#include "../api/windows.h"

namespace win16::shell {

// A drop of files (DOS paths) at a point in the client coordinates of the accepting window.
HDROP CreateDrop(POINT clientPoint, const std::vector<std::string>& dosPaths);
// Whether a window called DragAcceptFiles(TRUE) (USER keeps the flag; SHELL sets it).
bool AcceptsDrops(HWND hwnd);

}  // namespace win16::shell
