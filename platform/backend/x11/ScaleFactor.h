// The whole-pixel factor by which every host window is enlarged: $WIN16_SCALE, else SYSTEM.INI
// [display] Scale=, else 1.
#pragma once

namespace win16::x11 {

constexpr int kMaxScale = 8;

int ReadScaleFactor();

}  // namespace win16::x11
