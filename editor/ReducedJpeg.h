#pragma once

#include <juce_graphics/juce_graphics.h>

// JPEG photographs decoded at a reduced size. The decoder can leave out the
// fine detail of each 8 x 8 block and produce a half, a quarter or an
// eighth of the full size directly, which costs a fraction of a full decode
// and of the memory; an image that is shown smaller anyway loses nothing it
// could show.
namespace ReducedJpeg
{

// The full width and height the file declares, read from its header without
// decoding; {0, 0} for data that is not a JPEG file.
juce::Point<int> fullSize (const void* data, size_t size);

// 2 when half the full width still leaves at least twice `displayWidth`
// pixels across, so the high-quality rescale to the display size has the
// detail it filters from; else (and for a width of 0 or less) 1. Smaller
// decodes (a quarter, an eighth) keep too little of fine, contrasting
// detail to look the same.
int reductionFor (int fullWidth, int displayWidth) noexcept;

// Decodes the file at 1 / `reduction` of its size (rounded up) as an RGB
// image; an invalid image when the data cannot be decoded or the reduction
// is not 1, 2, 4 or 8.
juce::Image decode (const void* data, size_t size, int reduction);

}  // namespace ReducedJpeg
