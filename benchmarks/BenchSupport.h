#pragma once

#include <cstddef>

// The plain stereo feedback delay every other case is compared with.
inline constexpr const char* floorBenchmarkName = "BM_StereoFloor";

// Bytes the program holds through operator new at this moment.
std::size_t liveHeapBytes() noexcept;
