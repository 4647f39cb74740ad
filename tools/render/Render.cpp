// nebulon_render: renders a WAV file offline through the built Nebulon.vst3,
// loaded through JUCE's VST3 hosting exactly as a host loads it.
//
//   nebulon_render in.wav out.wav [id=value ...] [--block N] [--tail S] [--plugin PATH]
//
// Parameters are given by ID in their own units (model number, ms, percent,
// Hz, dB, 0/1 for switches; "program" also by model name). The input is a WAV
// or AIFF file of integer or 32-bit float samples, or a WAV of 64-bit floats.
// It is rendered at its own sample rate and written as 32-bit float stereo,
// followed by a tail in which the echoes ring out; the renderer then prints
// the model and the values the plug-in holds for the parameters given.

#include "Float64WavReader.h"
#include "effects/AudioEffect.h"
#include "processor/Effects.h"
#include "processor/ParameterTable.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int defaultBlockSize = 512;
constexpr double defaultTailSeconds = 4.0;
constexpr int maxBlockSize = 65536;
constexpr double maxTailSeconds = 600.0;

struct ParameterSetting
{
    const ParameterDefinition* definition;
    float value;
};

struct Options
{
    juce::File input;
    juce::File output;
    std::vector<ParameterSetting> settings;
    int blockSize = defaultBlockSize;
    double tailSeconds = defaultTailSeconds;
    juce::String pluginPath = NEBULON_VST3_BUNDLE;
};

void printUsage()
{
    // The name it was started by: nebulon_render in a build, nebulon-render installed.
    const auto name = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    std::cerr << "usage: " << name << " in.wav out.wav [id=value ...] [--block N] [--tail SECONDS] [--plugin PATH]\n"
                 "       " << name << " --list-models\n"
                 "\n"
                 "Renders in.wav (mono or stereo WAV or AIFF, 64-bit float WAV too) through Nebulon at the\n"
                 "file's sample rate and writes out.wav as 32-bit float stereo, including a tail of "
              << defaultTailSeconds << " s (--tail) in which the echoes ring out.\n"
                 "Blocks of --block samples (default " << defaultBlockSize << ").\n"
                 "\n"
                 "Parameters, by ID in their own units:\n";

    for (const auto& definition : parameterDefinitions)
        std::cerr << "  " << definition.id << " (" << definition.name << "): " << definition.start << " .. " << definition.end << "\n";
    std::cerr << "\n\"program\" also takes a model's name, in any case: program=digital, program=\"Multihead Tape\".\n";
}

std::optional<double> parseNumber (const std::string& text)
{
    if (text.empty())
        return std::nullopt;

    char* end = nullptr;
    const double value = std::strtod (text.c_str(), &end);
    if (end != text.c_str() + text.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Letters and digits only, in lower case: "Multihead Tape", "multihead-tape"
// and "MULTIHEADTAPE" name the same model.
std::string simplified (const std::string& text)
{
    std::string result;
    for (const char character : text)
        if (const auto c = (unsigned char) character; std::isalnum (c))
            result += (char) std::tolower (c);
    return result;
}

// The model number of a name as the plug-in shows it ("Digital", "Nimbus
// Delay"), in any case and spacing; "Delay" at the end may be left out.
std::optional<int> modelNumberOf (const std::string& name)
{
    const auto wanted = simplified (name);
    for (size_t i = 0; i < effectDisplayNames.size(); ++i)
    {
        const auto full = simplified (effectDisplayNames[i]);
        const auto shortName = full.size() > 5 && full.compare (full.size() - 5, 5, "delay") == 0 ? full.substr (0, full.size() - 5) : full;
        if (! wanted.empty() && (wanted == full || wanted == shortName))
            return (int) i + 1;
    }
    return std::nullopt;
}

void listModels()
{
    for (size_t i = 0; i < effectDisplayNames.size(); ++i)
        std::cout << std::setw (2) << i + 1 << "  " << effectDisplayNames[i] << "\n";
}

const ParameterDefinition* findDefinition (const std::string& id)
{
    for (const auto& definition : parameterDefinitions)
        if (id == definition.id)
            return &definition;
    return nullptr;
}

// Parses the command line; on a bad argument prints why and returns nothing.
std::optional<Options> parseArguments (int argc, char** argv)
{
    std::vector<std::string> positional;
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg == "--block" || arg == "--tail" || arg == "--plugin")
        {
            if (i + 1 >= argc)
            {
                std::cerr << "error: " << arg << " needs a value\n";
                return std::nullopt;
            }
            const std::string value = argv[++i];

            if (arg == "--plugin")
            {
                options.pluginPath = value;
                continue;
            }

            const auto number = parseNumber (value);
            if (arg == "--block")
            {
                if (! number || *number < 1 || *number > maxBlockSize || *number != (double) (int) *number)
                {
                    std::cerr << "error: --block must be a whole number of samples from 1 to " << maxBlockSize << ", got '" << value << "'\n";
                    return std::nullopt;
                }
                options.blockSize = (int) *number;
            }
            else
            {
                if (! number || *number < 0 || *number > maxTailSeconds)
                {
                    std::cerr << "error: --tail must be seconds from 0 to " << maxTailSeconds << ", got '" << value << "'\n";
                    return std::nullopt;
                }
                options.tailSeconds = *number;
            }
            continue;
        }

        if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-')
        {
            std::cerr << "error: unknown option '" << arg << "'\n";
            return std::nullopt;
        }

        const auto equals = arg.find ('=');
        if (equals == std::string::npos)
        {
            positional.push_back (arg);
            continue;
        }

        const std::string id = arg.substr (0, equals);
        const auto* definition = findDefinition (id);
        if (definition == nullptr)
        {
            std::cerr << "error: unknown parameter '" << id << "'\n";
            return std::nullopt;
        }

        auto number = parseNumber (arg.substr (equals + 1));
        if (! number && id == "program")
        {
            if (const auto model = modelNumberOf (arg.substr (equals + 1)))
                number = (double) *model;
            else
            {
                std::cerr << "error: no model is called '" << arg.substr (equals + 1) << "'; --list-models lists them\n";
                return std::nullopt;
            }
        }
        if (! number || *number < definition->start || *number > definition->end)
        {
            std::cerr << "error: " << id << " takes a number from " << definition->start << " to " << definition->end
                      << ", got '" << arg.substr (equals + 1) << "'\n";
            return std::nullopt;
        }
        options.settings.push_back ({ definition, (float) *number });
    }

    if (positional.size() != 2)
    {
        std::cerr << "error: expected an input and an output file, got " << positional.size() << " file argument(s)\n";
        return std::nullopt;
    }

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return options;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& path, double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> types;
    vst3.findAllTypesForFile (types, path);
    if (types.isEmpty())
    {
        std::cerr << "error: no VST3 plug-in found at '" << path << "'\n";
        return nullptr;
    }

    juce::String error;
    auto instance = formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        std::cerr << "error: cannot load '" << path << "': " << error << "\n";
    return instance;
}

// The hosted parameter of a table entry: hosts see parameters by name only.
juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const ParameterDefinition& definition)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == definition.name)
            return parameter;
    return nullptr;
}

// Hosted parameters only take 0..1: the value goes through the range the
// plug-in built for the parameter.
float normalised (const ParameterDefinition& definition, float value)
{
    const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
    return range.convertTo0to1 (range.snapToLegalValue (value));
}

// What the plug-in holds for "program" and for each parameter given, once
// each, in the order given. The values are read back from the plug-in, not
// from what was sent: restoring the state it has just saved makes the host
// take every parameter's value from the plug-in again.
std::vector<ParameterSetting> storedValues (juce::AudioPluginInstance& plugin, const std::vector<ParameterSetting>& given)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());

    std::vector<const ParameterDefinition*> reported { findDefinition ("program") };
    for (const auto& setting : given)
        if (std::find (reported.begin(), reported.end(), setting.definition) == reported.end())
            reported.push_back (setting.definition);

    std::vector<ParameterSetting> stored;
    for (const auto* definition : reported)
    {
        const juce::NormalisableRange<float> range (definition->start, definition->end, definition->step, definition->skew);
        if (auto* parameter = hostedParameter (plugin, *definition))
            stored.push_back ({ definition, range.convertFrom0to1 (parameter->getValue()) });
    }
    return stored;
}

// A value in its own units, to the precision of its parameter's step: "375", "-1.2", "2.35".
std::string formatted (const ParameterDefinition& definition, float value)
{
    const int decimals = std::max (0, (int) std::ceil (-std::log10 (definition.step) - 1.0e-3));
    const double scale = std::pow (10.0, decimals);
    std::ostringstream text;
    // Adding zero turns a rounded -0 into 0.
    text << std::fixed << std::setprecision (decimals) << std::round (value * scale) / scale + 0.0;
    return text.str();
}

// What was rendered, for the person who asked: the model and every setting
// given, as the plug-in holds them (the others stay at their defaults).
void reportRendered (const Options& options, const std::vector<ParameterSetting>& stored)
{
    std::cout << "Rendered " << options.output.getFullPathName();
    for (const auto& setting : stored)
    {
        if (std::string (setting.definition->id) == "program")
        {
            const int model = juce::jlimit (1, (int) effectDisplayNames.size(), juce::roundToInt (setting.value));
            std::cout << " with model " << model << " \"" << effectDisplayNames[(size_t) model - 1] << "\"";
        }
        else
            std::cout << ", " << setting.definition->name << " " << formatted (*setting.definition, setting.value);
    }
    std::cout << "; other parameters at their defaults; blocks of " << options.blockSize << ", tail " << options.tailSeconds << " s\n";
}

// Sets the parameters before the plug-in is prepared, so that preparing
// builds the chosen model with every value in place (no glide from the
// defaults at the start of the file). "program" goes last, after the values
// the new model is handed.
bool applySettings (juce::AudioPluginInstance& plugin, const std::vector<ParameterSetting>& settings)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& setting : settings)
        {
            const bool isProgram = juce::String (setting.definition->id) == "program";
            if (isProgram != (pass == 1))
                continue;

            auto* parameter = hostedParameter (plugin, *setting.definition);
            if (parameter == nullptr)
            {
                std::cerr << "error: the plug-in has no parameter named '" << setting.definition->name << "'\n";
                return false;
            }
            parameter->setValueNotifyingHost (normalised (*setting.definition, setting.value));
        }
    }
    return true;
}

// At most the number of sample frames the input really holds: a header may
// claim more than the file has (a truncated recording, or a damaged or hostile
// header), so reading is bounded by the file's size less the smallest header
// (44 bytes of a plain WAV; AIFF headers are longer).
juce::int64 framesPresent (const juce::AudioFormatReader& reader, const juce::File& file)
{
    constexpr juce::int64 smallestHeader = 44;
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) std::max (1u, reader.bitsPerSample / 8);
    return std::min (reader.lengthInSamples, std::max ((juce::int64) 0, file.getSize() - smallestHeader) / bytesPerFrame);
}

int render (const Options& options)
{
    const auto inputName = options.input.getFullPathName();
    const auto outputName = options.output.getFullPathName();

    if (options.output.isDirectory())
    {
        std::cerr << "error: '" << outputName << "' is a folder; give the output a file name\n";
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (options.input.existsAsFile() ? formats.createReaderFor (options.input) : nullptr);
    if (reader == nullptr && options.input.existsAsFile())
        reader = Float64WavReader::open (options.input);
    if (reader == nullptr)
    {
        std::cerr << "error: cannot read '" << inputName << "' as an audio file\n";
        return 1;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        std::cerr << "error: '" << inputName << "' has " << (int) reader->numChannels << " channels; only mono and stereo are supported\n";
        return 1;
    }

    const double sampleRate = reader->sampleRate;
    if (! (sampleRate >= lowestModelSampleRate && sampleRate <= highestModelSampleRate))
    {
        std::cerr << "error: '" << inputName << "' has a sample rate of " << sampleRate << " Hz; the models run at "
                  << lowestModelSampleRate << " to " << highestModelSampleRate << " Hz\n";
        return 1;
    }

    const juce::int64 inputLength = framesPresent (*reader, options.input);
    if (inputLength < reader->lengthInSamples)
        std::cerr << "warning: the header of '" << inputName << "' claims " << reader->lengthInSamples
                  << " sample frames, the file holds at most " << inputLength << "; rendering those\n";

    const juce::int64 totalLength = inputLength + (juce::int64) std::ceil (options.tailSeconds * sampleRate);
    const int blockSize = options.blockSize;

    // The output is written to a temporary file beside it and moved into
    // place only when complete, so a failed render leaves any file there as it was.
    juce::TemporaryFile temporary (options.output);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());
        juce::WavAudioFormat wav;
        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
        {
            std::cerr << "error: cannot write '" << outputName << "'\n";
            return 1;
        }
        stream.release(); // the writer owns it now
    }

    auto plugin = loadPlugin (options.pluginPath, sampleRate, blockSize);
    if (plugin == nullptr)
        return 1;

    const juce::AudioChannelSet stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (stereo);
    layout.outputBuses.add (stereo);
    if (! plugin->setBusesLayout (layout))
    {
        std::cerr << "error: the plug-in does not accept a stereo layout\n";
        return 1;
    }

    if (! applySettings (*plugin, options.settings))
        return 1;
    const auto stored = storedValues (*plugin, options.settings);

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, blockSize);

    // One block at a time: memory does not grow with the file's length.
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 start = 0; start < totalLength; start += blockSize)
    {
        const int length = (int) std::min ((juce::int64) blockSize, totalLength - start);
        const int fromFile = (int) juce::jlimit ((juce::int64) 0, (juce::int64) length, inputLength - start);

        block.setSize (2, length, false, false, true);
        block.clear();
        if (fromFile > 0)
        {
            reader->read (&block, 0, fromFile, start, true, true);
            if (reader->numChannels == 1)
                block.copyFrom (1, 0, block, 0, 0, fromFile);
        }

        plugin->processBlock (block, midi);

        if (! writer->writeFromAudioSampleBuffer (block, 0, length))
        {
            std::cerr << "error: writing '" << outputName << "' failed\n";
            return 1;
        }
    }

    plugin->releaseResources();
    plugin.reset();
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "error: cannot write '" << outputName << "'\n";
        return 1;
    }
    reportRendered (options, stored);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (int i = 1; i < argc; ++i)
    {
        if (std::string (argv[i]) == "--help" || std::string (argv[i]) == "-h")
        {
            printUsage();
            return 0;
        }
        if (std::string (argv[i]) == "--list-models")
        {
            listModels();
            return 0;
        }
    }

    const auto options = parseArguments (argc, argv);
    if (! options)
    {
        printUsage();
        return 2;
    }

    return render (*options);
}
