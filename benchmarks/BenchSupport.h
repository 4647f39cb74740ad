#pragma once

#include <cstddef>

// The plain stereo feedback delay every other case is compared with.
inline constexpr const char* floorBenchmarkName = "BM_StereoFloor";

// Bytes the program holds on the heap at this moment (every allocation,
// through operator new or malloc, small or mapped on its own).
std::size_t liveHeapBytes() noexcept;

// Given this argument followed by a view number, the benchmark program opens
// the editor of that view once, as the first thing in a fresh process, prints
// the milliseconds it took (wall clock, then CPU) and the bytes of decoded
// artwork held, and exits.
inline constexpr const char* coldOpenArgument = "--nebulon-cold-open=";
int runColdEditorOpen (int view);
