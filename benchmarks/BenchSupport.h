#pragma once

#include <cstddef>

// The plain stereo feedback delay every other case is compared with.
inline constexpr const char* floorBenchmarkName = "BM_StereoFloor";

// Bytes the program holds on the heap at this moment (every allocation,
// through operator new or malloc, small or mapped on its own).
std::size_t liveHeapBytes() noexcept;
