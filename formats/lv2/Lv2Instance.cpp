/*
 * Runs the audio processor as one LV2 plug-in instance. The constructor reads the host's URID map
 * and block-length option, builds the PlayHead, and creates the processor and its ControlPorts on
 * the shared message thread. The destructor also tears them down there. connect stores the host's
 * buffers by port index. run applies the controls, walks the atom event sequence and splits the
 * run at each event's frame, and processSpan processes each piece in blocks of at most blockLength
 * samples while advancing the play head. save and restore carry the processor's non-parameter
 * state as an atom Chunk under the state key.
 */
#include "formats/lv2/Lv2Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <limits>

namespace lv2plugin
{
namespace
{
// The largest block the host promises, or a generous default; longer runs are
// processed in pieces of this size.
int maximumBlockLength (const LV2_Feature* const* features, LV2_URID_Map* map)
{
    constexpr int fallback = 4096;
    if (const auto* value = findOption (features, map, LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int))
    {
        const int length = *static_cast<const int32_t*> (value);
        // Only 1 to 1048576 samples are accepted; a host value of 0 or 2000000, for example, falls
        // back to 4096.
        return length > 0 && length <= (1 << 20) ? length : fallback;
    }
    return fallback;
}
} // namespace

// Without a map no URIDs can be made, so no option can be found and the result is nullptr.
const void* findOption (const LV2_Feature* const* features, LV2_URID_Map* map, const char* key, const char* type)
{
    const auto* optionsFeature = findFeature (features, LV2_OPTIONS__options);
    if (optionsFeature == nullptr || optionsFeature->data == nullptr || map == nullptr)
        return nullptr;

    const LV2_URID keyUrid = map->map (map->handle, key);
    const LV2_URID typeUrid = map->map (map->handle, type);
    // The host's option array ends at the first entry whose key is 0.
    for (auto* option = static_cast<const LV2_Options_Option*> (optionsFeature->data); option->key != 0; ++option)
        if (option->key == keyUrid && option->type == typeUrid && option->value != nullptr)
            return option->value;
    return nullptr;
}

Instance::Instance (double sampleRate, const LV2_Feature* const* features) : rate (sampleRate)
{
    if (auto* mapFeature = findFeature (features, LV2_URID__map))
        map = static_cast<LV2_URID_Map*> (mapFeature->data);
    // The map may still be null here; findOption then returns nullptr and the fallback length is
    // used.
    blockLength = maximumBlockLength (features, map);
    if (map != nullptr)
    {
        // Without a map both stay 0, and save and restore return LV2_STATE_ERR_NO_FEATURE before
        // using them.
        stateKey = map->map (map->handle, lv2ports::stateKeyUri);
        chunkType = map->map (map->handle, LV2_ATOM__Chunk);
    }
    playHead = std::make_unique<PlayHead> (map, rate);
    // One region of blockLength floats per output channel, for example 2 × 4096.
    work.resize ((size_t) (lv2ports::numAudioOutputs * blockLength));

    // callAndWait blocks until the lambda has run, so processor and controls exist before the next
    // line reads from the processor.
    shared->messageThread.callAndWait ([this] {
        processor = std::make_unique<NebulonAudioProcessor>();
        processor->enableAllBuses();
        processor->setPlayConfigDetails (lv2ports::numAudioInputs, lv2ports::numAudioOutputs, rate, blockLength);
        processor->setPlayHead (playHead.get());
        controls = std::make_unique<ControlPorts> (*processor);
    });
    delayTime = processor->getParameters().getRawParameterValue ("delayTime");
}

Instance::~Instance()
{
    // controls is reset before processor because it was built from a reference to the processor.
    shared->messageThread.callAndWait ([this] {
        controls.reset();
        processor.reset();
    });
}

void Instance::connect (uint32_t port, void* data) noexcept
{
    const int index = (int) port;
    // Port ranges in order: audio inputs, audio outputs, parameters, events, delayTimeInUse; any
    // index past these is ignored.
    if (index < lv2ports::firstAudioOutput)
        inputs[(size_t) index] = static_cast<const float*> (data);
    else if (index < lv2ports::firstParameter)
        outputs[(size_t) (index - lv2ports::firstAudioOutput)] = static_cast<float*> (data);
    else if (index < lv2ports::eventsInput)
        controls->connect (index - lv2ports::firstParameter, static_cast<const float*> (data));
    else if (index == lv2ports::eventsInput)
        events = static_cast<const LV2_Atom_Sequence*> (data);
    else if (index == lv2ports::delayTimeInUse)
        delayTimeInUse = static_cast<float*> (data);
}

void Instance::activate()
{
    controls->apply (playHead->hasTempo());
    processor->prepareToPlay (rate, blockLength);
}

void Instance::deactivate() { processor->releaseResources(); }

void Instance::run (uint32_t numSamples) noexcept
{
    // Without both outputs the run is skipped entirely, and the play head does not advance.
    if (outputs[0] == nullptr || outputs[1] == nullptr)
        return;

    controls->apply (playHead->hasTempo());

    // Each time:Position takes effect at its frame: the run is split there.
    uint32_t done = 0;
    // The sequence is walked only if its type is the atom Sequence URID and it is large enough to
    // hold the sequence body header.
    if (events != nullptr && events->atom.type == playHead->sequenceType() && events->atom.size >= sizeof (LV2_Atom_Sequence_Body))
    {
        const auto* bytes = reinterpret_cast<const char*> (&events->body);
        const uint32_t size = events->atom.size;
        uint32_t offset = sizeof (LV2_Atom_Sequence_Body);
        while (offset + sizeof (LV2_Atom_Event) <= size)
        {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*> (bytes + offset);
            // The loop condition leaves at least 8 bytes after the time field, so subtracting the
            // atom header below cannot wrap.
            const uint32_t room = size - offset - (uint32_t) sizeof (LV2_Atom_Event::time);
            if (event->body.size > room - sizeof (LV2_Atom))
                break;
            // Events are padded to 8 bytes; a 20-byte body takes 16 + 20 = 36, padded to 40.
            offset += lv2_atom_pad_size ((uint32_t) sizeof (LV2_Atom_Event) + event->body.size);

            // Frames out of order or past the run count at the nearest frame
            // still to come.
            const auto frame = (uint32_t) std::clamp<int64_t> (event->time.frames, (int64_t) done, (int64_t) numSamples);
            // Samples before the event are processed with the old position, and only then is the
            // event read.
            processSpan (done, frame);
            done = frame;
            playHead->read (&event->body, (uint32_t) sizeof (LV2_Atom) + event->body.size);
        }
    }
    // Processes whatever follows the last event, or the whole run when there are no events.
    processSpan (done, numSamples);

    // The value is read after processing, so it reports what this run used.
    if (delayTimeInUse != nullptr)
        *delayTimeInUse = delayTime->load();
}

void Instance::processSpan (uint32_t from, uint32_t to) noexcept
{
    for (uint32_t start = from; start < to;)
    {
        // A span of 10000 samples with a blockLength of 4096 is processed as 4096, 4096 and 1808.
        const int length = (int) std::min<uint32_t> (to - start, (uint32_t) blockLength);
        float* channels[lv2ports::numAudioOutputs];
        for (int c = 0; c < lv2ports::numAudioOutputs; ++c)
        {
            channels[c] = work.data() + (size_t) (c * blockLength);
            // An unconnected input is processed as silence.
            if (const float* in = inputs[(size_t) c])
                std::copy_n (in + start, length, channels[c]);
            else
                std::fill_n (channels[c], length, 0.0f);
        }

        // The buffer refers to the work regions rather than owning its own samples.
        juce::AudioBuffer<float> buffer (channels, lv2ports::numAudioOutputs, length);
        processor->processBlock (buffer, midi);

        for (int c = 0; c < lv2ports::numAudioOutputs; ++c)
            std::copy_n (channels[c], length, outputs[(size_t) c] + start);

        // Each piece moves the play head, so the next piece sees the later position.
        playHead->advance (length);
        start += (uint32_t) length;
    }
}

LV2_State_Status Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    juce::MemoryBlock state;
    processor->getStateWithoutParameters (state);
    // The chunk is flagged as plain data that is portable between machines.
    return store (handle, stateKey, state.getData(), state.getSize(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// The host restores the ports; the state brings back the rest. A state saved
// by earlier versions, which also held the parameters' values, restores the
// same way: the ports hold those values too.
LV2_State_Status Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    // A state without the plug-in's data (a preset of port values) leaves the
    // rest as it is.
    const void* data = retrieve (handle, stateKey, &size, &type, &flags);
    if (data == nullptr)
        return LV2_STATE_SUCCESS;
    if (type != chunkType)
        return LV2_STATE_ERR_BAD_TYPE;
    // The size must fit in an int because setStateWithoutParameters takes an int length.
    if (size > (size_t) std::numeric_limits<int>::max() || ! processor->setStateWithoutParameters (data, (int) size))
        return LV2_STATE_ERR_UNKNOWN;
    return LV2_STATE_SUCCESS;
}
} // namespace lv2plugin
