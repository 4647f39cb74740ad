/*
 * Runs the effect models for the host through two ModelSlots. Each audio callback clears outputs
 * that have no input, copies a mono input to the second output, runs tempo sync and transport
 * tracking, then hands each slot the channels it serves. Single-precision blocks are copied into a
 * double scratch buffer in pieces no longer than the prepared size, while double-precision blocks
 * are processed in place. The audio thread only try-locks scratchLock and each slot's mutex, so
 * while prepareToPlay, model replacement or destruction holds them it skips that work instead of
 * waiting. Parameter values come through rawValues, fetched once in the constructor.
 */
#include "processor/PluginProcessor.h"
#include "processor/TailLength.h"

#include "editor/PluginEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstring>

namespace
{
// Copies effectDisplayNames, in Effect order, into juce::Strings.
std::array<juce::String, 11> makeEffectNames()
{
    std::array<juce::String, 11> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = effectDisplayNames[i];
    return names;
}

// IDs follow the order of parameterRoutes, not that of parameterDefinitions; rawValues and
// rawValue() both rely on this order.
std::array<juce::String, numParameters> makeParameterIds()
{
    std::array<juce::String, numParameters> ids;
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = parameterRoutes[i].id;
    return ids;
}

// The identity map over 0..14, one entry for each value of "subdivision".
std::vector<int> makeSubdivisionMap()
{
    std::vector<int> map (15);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = (int) i;
    return map;
}
} // namespace

// Uses the stock factories, so a stereo layout gets paired models where an Effect has one.
NebulonAudioProcessor::NebulonAudioProcessor() : NebulonAudioProcessor (createEffectModel, createPairedEffectModel) {}

// A given modelFactory also settles pairing: pairedFactory is then used as passed, so a test
// passing only a one-channel factory gets one model per channel. Only a null modelFactory falls
// back to both stock factories.
NebulonAudioProcessor::NebulonAudioProcessor (ModelFactory modelFactory, PairedModelFactory pairedFactory)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      effectNames (makeEffectNames()),
      parameterIds (makeParameterIds()),
      createModel (modelFactory != nullptr ? modelFactory : createEffectModel),
      createPairedModel (modelFactory != nullptr ? pairedFactory : createPairedEffectModel),
      subdivisionMap (makeSubdivisionMap()),
      parameters (*this, nullptr, "Parameters", createParameterLayout()),
      scratch (2, 1024)
{
    // Each value pointer is looked up by ID once here, so the audio thread later reads values
    // without building strings.
    for (size_t i = 0; i < parameterIds.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (parameterIds[i]);

    for (const auto& id : parameterIds)
        parameters.addParameterListener (id, this);

    // Set only after the value pointers and listeners exist.
    lifetime->processor = this;
}

NebulonAudioProcessor::~NebulonAudioProcessor()
{
    // A restore still posted to the message thread finds no processor.
    {
        const std::lock_guard<std::mutex> guard (lifetime->lock);
        lifetime->processor = nullptr;
    }

    // No model may be built or installed while the processor goes away.
    builder.stop();

    for (const auto& id : parameterIds)
        parameters.removeParameterListener (id, this);

    // Slot 1 is torn down before slot 0. Each is withdrawn under its mutex, so neither an audio
    // block nor a forwarded change is inside a model when it is deleted.
    for (int i = (int) slots.size() - 1; i >= 0; --i)
    {
        auto& slot = slots[(size_t) i];
        const std::lock_guard<std::mutex> guard (slot.mutex);
        slot.withdraw();
        slot.model.reset();
    }
}

const juce::String NebulonAudioProcessor::getName() const { return "Nebulon"; }

// The echoes at the current delay time and feedback; a host that asks again
// after a change gets the new length.
double NebulonAudioProcessor::getTailLengthSeconds() const
{
    // Passes the raw values as the parameters hold them: delay time in ms and feedback in percent.
    return TailLength::seconds (rawValue ("delayTime"), rawValue ("feedback"));
}
bool NebulonAudioProcessor::acceptsMidi() const { return false; }
bool NebulonAudioProcessor::producesMidi() const { return false; }
bool NebulonAudioProcessor::isMidiEffect() const { return false; }
bool NebulonAudioProcessor::hasEditor() const { return true; }
int NebulonAudioProcessor::getNumPrograms() { return 1; }
int NebulonAudioProcessor::getCurrentProgram() { return 0; }
void NebulonAudioProcessor::setCurrentProgram (int) {}
// The one program carries the product's name, so a host's program list shows
// a named entry; "Program" the parameter is what selects the model.
const juce::String NebulonAudioProcessor::getProgramName (int) { return "Nebulon"; }
void NebulonAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* NebulonAudioProcessor::createEditor()
{
    return new NebulonAudioProcessorEditor (*this, parameters);
}

bool NebulonAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Accepted layouts are mono to mono, mono to stereo and stereo to stereo; stereo into mono and
    // any disabled bus are refused.
    if (input.isDisabled() || output.isDisabled())
        return false;

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (input == mono)
        return output == mono || output == stereo;

    return input == stereo && output == stereo;
}

void NebulonAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host reporting a block size of zero or less still gets a one-sample buffer.
    const int maxBlockSize = juce::jmax (1, samplesPerBlock);

    {
        // Resizing under scratchLock makes a concurrent float block skip instead of reading a
        // buffer that is being reallocated.
        const std::lock_guard<std::mutex> guard (scratchLock);
        scratch.setSize (2, maxBlockSize, false, false, false);
        preparedBlockSize = maxBlockSize;
    }

    // Models built later, on any thread, are prepared with these values.
    modelSampleRate.store (sampleRate);
    modelBlockSize.store (maxBlockSize);

    for (auto& slot : slots)
    {
        // While this lock is held, the audio thread skips the slot.
        const std::lock_guard<std::mutex> guard (slot.mutex);
        slot.sampleRate = sampleRate;
        slot.blockSize = maxBlockSize;
        if (slot.model != nullptr)
            slot.model->prepare (sampleRate, maxBlockSize);
    }

    // The models are then replaced by fresh ones of the current "program", prepared with the rate
    // and size just stored.
    setAndInitEffect (juce::roundToInt (rawValue ("program")));
}

void NebulonAudioProcessor::releaseResources()
{
    for (auto& slot : slots)
    {
        const std::lock_guard<std::mutex> guard (slot.mutex);
        if (slot.model != nullptr)
            slot.model->releaseResources();
    }
}

int NebulonAudioProcessor::numChannelsToProcess (int bufferChannels) const noexcept
{
    // At most two channels, one per slot; for example, two outputs and a six-channel buffer give
    // 2.
    return juce::jmin (getTotalNumOutputChannels(), bufferChannels, (int) slots.size());
}

template <typename Sample>
void NebulonAudioProcessor::copyMonoToStereo (juce::AudioBuffer<Sample>& buffer) const noexcept
{
    // Applies only to a mono input on a stereo output.
    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void NebulonAudioProcessor::processSlots (double* const* channels, int numChannels, int numSamples) noexcept
{
    // Slot c serves the channels from c on: one, or two for a paired model
    // (whose second is missing when the block has one channel only).
    std::array<double*, 3> serving { nullptr, nullptr, nullptr };
    // The array has three entries so the pointer handed to slot 1 also has two entries behind it.
    for (int c = 0; c < numChannels; ++c)
        serving[(size_t) c] = channels[c];

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& slot = slots[(size_t) channel];
        // A slot locked by preparation or replacement is skipped, never waited for.
        const std::unique_lock<std::mutex> guard (slot.mutex, std::try_to_lock);

        // A slot being replaced or prepared passes this block unprocessed.
        if (guard.owns_lock() && slot.model != nullptr)
        {
            if (restartPending[(size_t) channel] == TransportWatch::Restart::everywhere)
                slot.model->restartModulation();
            else if (restartPending[(size_t) channel] == TransportWatch::Restart::whereSilent)
                slot.model->restartModulationWhereSilent();
            // Cleared only when delivered; a skipped slot keeps its restart for its next block.
            restartPending[(size_t) channel] = TransportWatch::Restart::none;
            slot.model->processLanes (serving.data() + channel, numSamples);
        }
    }
}

void NebulonAudioProcessor::followTransport (int numSamples) noexcept
{
    // Without a play head or a position, the transport counts as stopped with no position.
    bool playing = false, hasPosition = false;
    juce::int64 positionInSamples = 0;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            playing = position->getIsPlaying();
            if (const auto samples = position->getTimeInSamples())
            {
                hasPosition = true;
                positionInSamples = *samples;
            }
        }
    }

    // A restart not yet delivered (a slot was busy) is never weakened.
    const auto restart = transportWatch.restartsAt (playing, hasPosition, positionInSamples, numSamples);
    // std::max keeps the later value in the Restart enumeration's order, so a pending value is
    // replaced only by one ordered above it.
    for (auto& pending : restartPending)
        pending = std::max (pending, restart);
}

template <typename Sample>
bool NebulonAudioProcessor::startBlock (juce::AudioBuffer<Sample>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();

    // An empty block does nothing: no clearing, no tempo sync and no transport tracking.
    if (numSamples <= 0 || bufferChannels <= 0)
        return false;

    // With a mono input, channel 1 is cleared here and then overwritten by the copy below.
    for (int channel = getTotalNumInputChannels(); channel < juce::jmin (getTotalNumOutputChannels(), bufferChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    copyMonoToStereo (buffer);
    // Tempo sync runs before transport tracking and before any model sees this block.
    hostSync();
    followTransport (numSamples);
    return true;
}

void NebulonAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    if (! startBlock (buffer))
        return;

    const int numSamples = buffer.getNumSamples();

    const std::unique_lock<std::mutex> guard (scratchLock, std::try_to_lock);
    // While prepareToPlay holds the scratch buffer, the block keeps only startBlock's changes.
    if (! guard.owns_lock())
        return;

    const int numChannels = numChannelsToProcess (buffer.getNumChannels());
    // A buffer flagged as cleared is read as zeros without reading its samples.
    const bool silent = buffer.hasBeenCleared();

    // A block longer than prepared runs in prepared-size pieces, so neither
    // the scratch buffer nor the models' copies overrun.
    for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
    {
        // For example, 2500 samples with a prepared size of 1024 run as pieces of 1024, 1024 and
        // 452.
        const int length = juce::jmin (preparedBlockSize, numSamples - offset);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const float* source = buffer.getReadPointer (channel, offset);
            double* work = scratch.getWritePointer (channel);
            for (int i = 0; i < length; ++i)
                work[i] = silent ? 0.0 : (double) source[i];
        }

        // The slots work on the double copies, which are then converted back into the host buffer
        // at the same offset.
        processSlots (scratch.getArrayOfWritePointers(), numChannels, length);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const double* work = scratch.getReadPointer (channel);
            float* destination = buffer.getWritePointer (channel, offset);
            for (int i = 0; i < length; ++i)
                destination[i] = (float) work[i];
        }
    }
}

void NebulonAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    if (! startBlock (buffer))
        return;

    // The models run the host buffer in place; each one splits a block longer
    // than it was prepared for.
    processSlots (buffer.getArrayOfWritePointers(), numChannelsToProcess (buffer.getNumChannels()), buffer.getNumSamples());
}

void NebulonAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    // A bypassed block gets only the mono copy: no tempo sync, no transport tracking and no model.
    if (buffer.getNumSamples() > 0)
        copyMonoToStereo (buffer);
}

void NebulonAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    if (buffer.getNumSamples() > 0)
        copyMonoToStereo (buffer);
}

float NebulonAudioProcessor::rawValue (const char* id) const noexcept
{
    // A linear strcmp search over the route order, which matches rawValues, so nothing is
    // allocated; an unknown ID asserts in debug builds and reads 0.
    for (size_t i = 0; i < parameterRoutes.size(); ++i)
        if (std::strcmp (parameterRoutes[i].id, id) == 0)
            return rawValues[i]->load();
    jassertfalse;
    return 0.0f;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's entry point for new plugin instances, built with the stock factories.
    return new NebulonAudioProcessor();
}
