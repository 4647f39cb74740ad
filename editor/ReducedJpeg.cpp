#include "editor/ReducedJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace ReducedJpeg
{

namespace
{

// The library reports a fatal error through a callback that must not
// return: it jumps back to the call that set up the decoder.
struct ErrorHandler
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void stopDecoding (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<ErrorHandler*> (info->err)->jump, 1);
}

void stayQuiet (j_common_ptr) {}

void useErrorHandler (jpeg_decompress_struct& info, ErrorHandler& handler)
{
    info.err = jpeg_std_error (&handler.manager);
    handler.manager.error_exit = stopDecoding;
    handler.manager.output_message = stayQuiet;
}

// Reads the header and the output size at 1 / `reduction` (0: the full
// size the header declares); then, given rows for that size, decodes into
// them in the byte order of the framework's RGB pixels. Nothing between
// setjmp and the jump back owns memory outside the decoder, so the jump
// leaks nothing.
bool readJpeg (const void* data, size_t size, int reduction, int& width, int& height, unsigned char* const* rows = nullptr)
{
    jpeg_decompress_struct info;
    ErrorHandler handler;
    useErrorHandler (info, handler);
    jpeg_create_decompress (&info);

    if (setjmp (handler.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);
    jpeg_read_header (&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = (unsigned int) juce::jmax (1, reduction);
    jpeg_calc_output_dimensions (&info);
    width = (int) (reduction == 0 ? info.image_width : info.output_width);
    height = (int) (reduction == 0 ? info.image_height : info.output_height);

    if (rows != nullptr)
    {
        info.out_color_space = juce::PixelRGB::indexB == 0 ? JCS_EXT_BGR : JCS_EXT_RGB;
        jpeg_start_decompress (&info);
        while (info.output_scanline < info.output_height)
        {
            auto* row = rows[info.output_scanline];
            jpeg_read_scanlines (&info, &row, 1);
        }
        jpeg_finish_decompress (&info);
    }

    jpeg_destroy_decompress (&info);
    return true;
}

}  // namespace

juce::Point<int> fullSize (const void* data, size_t size)
{
    int width = 0, height = 0;
    if (data == nullptr || size == 0 || ! readJpeg (data, size, 0, width, height))
        return {};
    return { width, height };
}

int reductionFor (int fullWidth, int displayWidth) noexcept
{
    return displayWidth > 0 && (fullWidth + 1) / 2 >= 2 * displayWidth ? 2 : 1;
}

juce::Image decode (const void* data, size_t size, int reduction)
{
    if (data == nullptr || size == 0 || (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8))
        return {};

    int width = 0, height = 0;
    if (! readJpeg (data, size, reduction, width, height) || width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        if (pixels.pixelStride != 3)
            return {};

        std::vector<unsigned char*> rows ((size_t) height);
        for (int y = 0; y < height; ++y)
            rows[(size_t) y] = pixels.getLinePointer (y);

        int decodedWidth = 0, decodedHeight = 0;
        if (! readJpeg (data, size, reduction, decodedWidth, decodedHeight, rows.data()) || decodedHeight != height)
            return {};
    }
    return image;
}

}  // namespace ReducedJpeg
