/*
 * Parses a RIFF/WAVE file chunk by chunk, accepting only 64-bit IEEE float data, and then serves
 * its frames as 32-bit floats. open checks the header, remembers the fmt chunk's fields, and at
 * the data chunk hands the stream and the data's offset to a new reader. readSamples seeks to the
 * requested frame and reads through a 64 KiB buffer, converting each little-endian double as it
 * copies it into the destination channels.
 */
#include "Float64WavReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int bytesPerSample = 8;
// 65536 bytes: 4096 stereo frames of 16 bytes each per read.
constexpr int bufferBytes = 1 << 16;
constexpr int formatIeeeFloat = 3;
constexpr int formatExtensible = 0xfffe;
// The float sub-format's GUID, 00000003-0000-0010-8000-00aa00389b71, as a file stores it.
constexpr juce::uint8 floatSubFormat[16] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

bool readChunkId (juce::InputStream& stream, const char* expected)
{
    char id[4];
    // A short read counts as a mismatch.
    return stream.read (id, 4) == 4 && std::memcmp (id, expected, 4) == 0;
}

float sampleAt (const char* bytes)
{
    // The eight bytes are read as a little-endian integer and their bits are copied into a double.
    // This works whatever the host's byte order, and it needs no alignment of the buffer.
    const auto bits = juce::ByteOrder::littleEndianInt64 (bytes);
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return (float) value;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> Float64WavReader::open (const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr || ! readChunkId (*stream, "RIFF"))
        return nullptr;
    stream->skipNextBytes (4); // the RIFF size; the chunks say where they end
    if (! readChunkId (*stream, "WAVE"))
        return nullptr;

    bool formatRead = false, isFloat = false;
    int channels = 0, blockAlign = 0, bits = 0;
    double rate = 0.0;
    while (! stream->isExhausted())
    {
        char id[4];
        if (stream->read (id, 4) != 4)
            break;
        // readInt is little-endian, as RIFF sizes are; the cast makes sizes above 2 GiB positive.
        const auto size = (juce::uint32) stream->readInt();
        // Where the chunk's body starts: the data chunk's samples begin here, and the next chunk
        // follows body + size.
        const auto body = stream->getPosition();

        if (std::memcmp (id, "fmt ", 4) == 0 && size >= 16)
        {
            // Read as a short, 0xfffe would be -2; the unsigned cast makes it 65534, so it can
            // match formatExtensible.
            const int tag = (juce::uint16) stream->readShort();
            channels = (juce::uint16) stream->readShort();
            rate = (double) (juce::uint32) stream->readInt();
            stream->skipNextBytes (4); // bytes per second
            blockAlign = (juce::uint16) stream->readShort();
            bits = (juce::uint16) stream->readShort();
            isFloat = tag == formatIeeeFloat;
            // 16 base bytes, then 2 + 2 + 4 extension fields and a 16-byte GUID, make 40.
            if (tag == formatExtensible && size >= 40)
            {
                stream->skipNextBytes (8); // extension size, valid bits, channel mask
                juce::uint8 subFormat[16];
                isFloat = stream->read (subFormat, 16) == 16 && std::memcmp (subFormat, floatSubFormat, 16) == 0;
            }
            formatRead = true;
        }
        else if (std::memcmp (id, "data", 4) == 0)
        {
            // The fmt chunk must come before data. A stereo file must have a block align of 16.
            if (! formatRead || ! isFloat || bits != 64 || channels < 1 || blockAlign != channels * bytesPerSample || rate <= 0.0)
                return nullptr;

            // The reader takes ownership of the stream; body is the offset of the first sample.
            std::unique_ptr<Float64WavReader> reader (new Float64WavReader (stream.release(), body));
            reader->sampleRate = rate;
            reader->numChannels = (unsigned int) channels;
            reader->bitsPerSample = 64;
            reader->usesFloatingPointData = true;
            // A 1600-byte stereo data chunk gives 100 frames; a trailing partial frame is dropped.
            reader->lengthInSamples = size / (juce::uint32) blockAlign;
            return reader;
        }
        // Chunks are padded to an even length.
        if (! stream->setPosition (body + size + (size & 1)))
            break;
    }
    // Reached when the chunks end or a seek fails before a usable data chunk.
    return nullptr;
}

Float64WavReader::Float64WavReader (juce::InputStream* stream, juce::int64 dataStartInFile)
    : juce::AudioFormatReader (stream, "WAV (64-bit float)"), dataStart (dataStartInFile), buffer ((size_t) bufferBytes)
{
}

bool Float64WavReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                    juce::int64 startSampleInFile, int numSamples)
{
    // The JUCE helper zeroes the frames past lengthInSamples and shortens numSamples to the frames
    // that exist.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples, lengthInSamples);
    if (numSamples <= 0)
        return true;

    const int frameBytes = (int) numChannels * bytesPerSample;
    const int framesPerRead = std::max (1, bufferBytes / frameBytes);
    // Frames are fixed-size, so frame n starts n × frameBytes after dataStart.
    input->setPosition (dataStart + startSampleInFile * frameBytes);

    while (numSamples > 0)
    {
        const int count = std::min (numSamples, framesPerRead);
        const int wanted = count * frameBytes;
        // A file that ends before its header says reads as silence there.
        const int got = std::max (0, input->read (buffer.get(), wanted));
        std::memset (buffer.get() + got, 0, (size_t) (wanted - got));

        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;
            // usesFloatingPointData is set, so the int channels are really float buffers.
            auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
            for (int i = 0; i < count; ++i)
                dest[i] = c < (int) numChannels ? sampleAt (buffer.get() + i * frameBytes + c * bytesPerSample) : 0.0f;
        }
        startOffsetInDestBuffer += count;
        numSamples -= count;
    }
    return true;
}
