#include "UserTestSeams.h"

#include "Surfaces.h"
#include "Window.h"

namespace win16::wm {

void DestroyAllWindowsForTest()
{
    DestroyAllWindows();
}

void FlushForTest()
{
    FlushPresents();
}

}  // namespace win16::wm
