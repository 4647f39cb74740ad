#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Reads WAV files of 64-bit IEEE float samples (format tag 3, or
// WAVE_FORMAT_EXTENSIBLE with the float sub-format), which the framework's
// WAV reader refuses. Samples are handed on as 32-bit floats, as the
// framework's readers hand on 32-bit float files.
class Float64WavReader : public juce::AudioFormatReader
{
public:
    // A reader of `file`, or nullptr when it is no WAV file of 64-bit floats.
    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    Float64WavReader (juce::InputStream* stream, juce::int64 dataStart);

    juce::int64 dataStart;
    juce::HeapBlock<char> buffer;
};
