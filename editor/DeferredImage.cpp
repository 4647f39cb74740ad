/*
 * Wraps a decoder function in JUCE pixel data that reports a fixed size and format at once, and
 * runs the decoder only when the pixels are first needed. Drawing, cloning and bitmap access all
 * go through pixels(). Under a mutex, pixels() decodes once, drops the decoder and fits the result
 * to the promised size and format; later calls reuse the stored image. The free functions
 * recognise such images by dynamic_cast, so isDecoded and pixelBytes can answer without forcing a
 * decode.
 */
#include "editor/DeferredImage.h"

#include <mutex>

namespace DeferredImage
{

namespace
{

class DeferredPixelData : public juce::ImagePixelData
{
public:
    DeferredPixelData (juce::Image::PixelFormat format, int w, int h, Decoder decodeFunction)
        : ImagePixelData (format, w, h), decoder (std::move (decodeFunction))
    {
    }

    // Drawing into the image decodes it first; the returned context works on the decoded software
    // image.
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return pixels().getPixelData()->createLowLevelContext();
    }

    // A clone is a plain copy of the decoded pixels, so it carries no decoder.
    Ptr clone() override { return pixels().createCopy().getPixelData(); }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    void initialiseBitmapData (juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        pixels().getPixelData()->initialiseBitmapData (data, x, y, mode);
    }

    bool decoded() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return decodedPixels.isValid();
    }

    size_t bytes() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! decodedPixels.isValid())
            return 0;
        const juce::Image::BitmapData data (decodedPixels, juce::Image::BitmapData::readOnly);
        // Rows are counted with their stride, padding included: a stride of 400 bytes and a height
        // of 50 give 20000.
        return (size_t) data.lineStride * (size_t) data.height;
    }

private:
    juce::Image& pixels()
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! decodedPixels.isValid())
        {
            // With no decoder the result is an invalid image, which fitted() turns into a cleared
            // one. Clearing the decoder afterwards frees what it captured, and it keeps a second
            // decode from running.
            auto image = decoder != nullptr ? decoder() : juce::Image();
            decoder = nullptr;
            decodedPixels = fitted (std::move (image));
        }
        return decodedPixels;
    }

    // The promise made to every holder of the image: its size and format.
    juce::Image fitted (juce::Image image) const
    {
        // A failed decode still keeps the promise, with a cleared software image of the promised
        // format and size.
        if (! image.isValid())
            return juce::Image (pixelFormat, width, height, true, juce::SoftwareImageType());
        if (image.getFormat() != pixelFormat)
            image = image.convertedToFormat (pixelFormat);
        // An image of 200x100 decoded for a promised 100x50 is rescaled down at high resampling
        // quality.
        if (image.getWidth() != width || image.getHeight() != height)
            image = image.rescaled (width, height, juce::Graphics::highResamplingQuality);
        return image;
    }

    mutable std::mutex lock;
    Decoder decoder;
    juce::Image decodedPixels;
};

const DeferredPixelData* deferredData (const juce::Image& image)
{
    // Null for an invalid image and for an image whose pixel data is of any other type.
    return image.isValid() ? dynamic_cast<const DeferredPixelData*> (&*image.getPixelData()) : nullptr;
}

}  // namespace

juce::Image create (juce::Image::PixelFormat format, int width, int height, Decoder decode)
{
    // No image is made for a non-positive size or an unknown format, and the decoder is then never
    // run.
    if (width <= 0 || height <= 0 || format == juce::Image::UnknownFormat)
        return {};
    return juce::Image (new DeferredPixelData (format, width, height, std::move (decode)));
}

bool isDecoded (const juce::Image& image)
{
    if (const auto* data = deferredData (image))
        return data->decoded();
    // An image not made by create() already holds its pixels, so validity alone decides.
    return image.isValid();
}

size_t pixelBytes (const juce::Image& image)
{
    if (const auto* data = deferredData (image))
        return data->bytes();
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return (size_t) data.lineStride * (size_t) data.height;
}

}  // namespace DeferredImage
