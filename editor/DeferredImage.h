#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// An image whose pixels are decoded the first time anything reads or draws
// them. Its size and pixel format are known from the start, so it can be
// handed to buttons and look-and-feels, laid out and measured; artwork for
// a state, a view or a size never shown is never decoded.
namespace DeferredImage
{

using Decoder = std::function<juce::Image()>;

// An image of `format`, `width` x `height` pixels whose pixels `decode`
// supplies when they are first needed. A decoded image of another size or
// format is fitted to the promised one; one that fails leaves the pixels
// clear.
juce::Image create (juce::Image::PixelFormat format, int width, int height, Decoder decode);

// True for an image made by create() whose pixels have been decoded, and
// for any other valid image.
bool isDecoded (const juce::Image& image);

// The bytes of pixels the image holds: 0 for an image made by create() that
// is not decoded yet.
size_t pixelBytes (const juce::Image& image);

}  // namespace DeferredImage
