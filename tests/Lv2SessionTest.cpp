// LV2 sessions: the host owns the control values. After any restore the
// sound follows the ports; the plug-in's state carries only what is not a
// port (the editor's view and sizes), and a session saved by version 1.1
// (whose state also held the values) reloads with the same values.

#include "Lv2TestHost.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetSlots.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

namespace
{
using namespace lv2test;

// A session saved by version 1.1 of the bundle: Echo-Space with its controls
// moved, and an editor that was switched to the Rack view and resized.
juce::File sessionOfVersion1_1() { return juce::File (NEBULON_SOURCE_DIR).getChildFile ("tests/data/lv2-state-1.1/state.ttl"); }

const std::vector<std::pair<const char*, float>> savedIn1_1 {
    { "program", 9.0f }, { "delayTime", 330.0f }, { "feedback", 62.0f }, { "tone", 35.0f }, { "mix", 55.0f },
    { "outputLevel", -1.5f }, { "modRate", 1.5f }, { "modDepth", 40.0f }, { "subdivision", 6.0f },
};
const std::vector<std::pair<const char*, float>> shownByTheHost {
    { "program", 1.0f }, { "delayTime", 180.0f }, { "feedback", 25.0f }, { "tone", 70.0f }, { "mix", 45.0f },
};

// Silence until a model change has landed, then the signal.
void render (Instance& instance, std::vector<float> out[2], int blocks = 60)
{
    std::vector<float> ignored[2];
    for (int block = 0; block < 8; ++block)
        instance.run ({}, 0, ignored);
    const auto input = testSignal (blocks * blockSize);
    for (int block = 0; block < blocks; ++block)
        instance.run (input, block * blockSize, out);
}

// The plug-in's own saved data, as a host stores it.
struct SavedChunk
{
    std::string bytes;
    uint32_t type = 0;

    static LV2_State_Status store (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto* self = static_cast<SavedChunk*> (handle);
        self->bytes.assign (static_cast<const char*> (value), size);
        self->type = type;
        return LV2_STATE_SUCCESS;
    }
    juce::String xml() const { return bytes.size() > 9 ? juce::String::fromUTF8 (bytes.data() + 8, (int) bytes.size() - 9) : juce::String(); }
};

SavedChunk saveChunk (Instance& instance)
{
    SavedChunk chunk;
    instance.stateInterface()->save (lilv_instance_get_handle (instance.instance), SavedChunk::store, &chunk, 0, instance.host.urids.features);
    return chunk;
}

// Data handed to the plug-in's restore as the host read it from a session.
struct StoredData
{
    std::string bytes;
    uint32_t type = 0;

    static const void* retrieve (LV2_State_Handle handle, uint32_t, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto* self = static_cast<StoredData*> (handle);
        *size = self->bytes.size();
        *type = self->type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return self->bytes.data();
    }
};

LV2_State_Status restoreData (Instance& instance, StoredData& data)
{
    return instance.stateInterface()->restore (lilv_instance_get_handle (instance.instance), StoredData::retrieve, &data, 0, instance.host.urids.features);
}
} // namespace

TEST (Lv2Session, EveryControlDefaultsToTheValueThePluginReportsAndTheTransportPortTakesPositions)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);
    NebulonAudioProcessor fresh;
    const auto& parameters = fresh.AudioProcessor::getParameters();

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (parameterDefinitions[(size_t) i].id);
        const LilvPort* port = lilv_plugin_get_port_by_index (host.plugin, (uint32_t) (lv2ports::firstParameter + i));
        LilvNode* defaultValue = nullptr;
        lilv_port_get_range (host.plugin, port, &defaultValue, nullptr, nullptr);
        ASSERT_NE (defaultValue, nullptr);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        // Exactly: a UI that reads the value back finds nothing to correct.
        EXPECT_EQ (lilv_node_as_float (defaultValue), parameter->convertFrom0to1 (parameter->getValue()));
        lilv_node_free (defaultValue);
    }

    LilvNode* position = lilv_new_uri (host.world, LV2_TIME__Position);
    LilvNode* map = lilv_new_uri (host.world, LV2_URID__map);
    EXPECT_TRUE (lilv_port_supports_event (host.plugin, lilv_plugin_get_port_by_index (host.plugin, lv2ports::eventsInput), position));
    LilvNodes* required = lilv_plugin_get_required_features (host.plugin);
    EXPECT_TRUE (lilv_nodes_contains (required, map));
    lilv_nodes_free (required);
    lilv_node_free (map);
    lilv_node_free (position);
}

// A session whose saved port values were edited, or whose state holds other
// values, plays the values its ports show; so does one restored mid-stream.
TEST (Lv2Session, AfterAnyRestoreTheSoundFollowsThePorts)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    // A state saved today from an instance playing other settings.
    Instance other (host);
    for (const auto& [id, value] : savedIn1_1)
        other.set (id, value);
    other.activate();
    std::vector<float> ignored[2];
    other.run ({}, 0, ignored);
    LilvState* today = other.save();
    LilvState* version1_1 = lilv_state_new_from_file (host.world, &host.urids.mapFeature, nullptr, sessionOfVersion1_1().getFullPathName().toRawUTF8());
    ASSERT_NE (today, nullptr);
    ASSERT_NE (version1_1, nullptr);

    Instance reference (host);
    for (const auto& [id, value] : shownByTheHost)
        reference.set (id, value);
    reference.activate();
    std::vector<float> expected[2];
    render (reference, expected);

    for (auto* state : { today, version1_1 })
    {
        // Restored on opening the session, the ports set from the edited
        // session file (the host applies them, not the state's own).
        Instance opened (host);
        for (const auto& [id, value] : shownByTheHost)
            opened.set (id, value);
        lilv_state_restore (state, opened.instance, nullptr, nullptr, 0, host.urids.features);
        opened.activate();

        // The host sets a control to the value it already shows.
        opened.set ("feedback", opened.control ("feedback"));
        std::vector<float> played[2];
        render (opened, played);
        EXPECT_LE (largestDifference (played[0], expected[0]), 1e-6f);
        EXPECT_LE (largestDifference (played[1], expected[1]), 1e-6f);

        // Restored into a running instance, the state changes nothing heard.
        Instance running (host);
        for (const auto& [id, value] : shownByTheHost)
            running.set (id, value);
        running.activate();
        std::vector<float> before[2], after[2];
        render (running, before, 10);
        lilv_state_restore (state, running.instance, nullptr, nullptr, 0, host.urids.features);
        const auto input = testSignal (60 * blockSize);
        for (int block = 10; block < 60; ++block)
            running.run (input, block * blockSize, after);
        std::vector<float> tail (expected[0].begin() + 10 * blockSize, expected[0].end());
        EXPECT_LE (largestDifference (after[0], tail), 1e-6f);
    }
    lilv_state_free (today);
    lilv_state_free (version1_1);
}

TEST (Lv2Session, ASessionSavedByVersion1_1ReloadsWithTheSameValuesAndEditorView)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);
    LilvState* saved = lilv_state_new_from_file (host.world, &host.urids.mapFeature, nullptr, sessionOfVersion1_1().getFullPathName().toRawUTF8());
    ASSERT_NE (saved, nullptr);

    Instance reloaded (host);
    reloaded.restore (saved);
    lilv_state_free (saved);
    for (const auto& [id, value] : savedIn1_1)
        EXPECT_EQ (reloaded.control (id), value) << id;
    reloaded.activate();

    Instance reference (host);
    for (const auto& [id, value] : savedIn1_1)
        reference.set (id, value);
    reference.activate();
    std::vector<float> played[2], expected[2];
    render (reloaded, played);
    render (reference, expected);
    EXPECT_LE (largestDifference (played[0], expected[0]), 1e-6f);

    // Saved again, the state keeps the editor's view and sizes and leaves
    // the values to the ports.
    const auto chunk = saveChunk (reloaded);
    EXPECT_EQ (chunk.type, host.urids (LV2_ATOM__Chunk));
    const auto xml = chunk.xml();
    EXPECT_TRUE (xml.contains ("<editor theme=\"0\"/>")) << xml;
    EXPECT_TRUE (xml.contains ("pedalWidth=\"900\"")) << xml;
    EXPECT_TRUE (xml.contains ("rackHeight=\"223\"")) << xml;
    EXPECT_FALSE (xml.contains ("PARAM")) << xml;
}

TEST (Lv2Session, UnusableStateDataIsRefusedAndTheStateKept)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);
    Instance instance (host);
    instance.activate();

    StoredData view;
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><editor theme=\"0\"/><editorSize rackWidth=\"1111\"/></Parameters>";
    const uint32_t magic = 0x21324356, length = (uint32_t) xml.size() + 1;
    view.bytes.assign (reinterpret_cast<const char*> (&magic), 4);
    view.bytes.append (reinterpret_cast<const char*> (&length), 4);
    view.bytes += xml;
    view.bytes.push_back ('\0');
    view.type = host.urids (LV2_ATOM__Chunk);
    ASSERT_EQ (restoreData (instance, view), LV2_STATE_SUCCESS);
    std::vector<float> ignored[2];
    instance.run ({}, 0, ignored);
    const auto before = saveChunk (instance).bytes;
    ASSERT_TRUE (juce::String (before.data() + 8, before.size() - 9).contains ("rackWidth=\"1111\""));

    juce::Random random (21);
    std::string noise (1 << 20, '\0');
    for (auto& byte : noise)
        byte = (char) random.nextInt (256);
    std::string otherRoot = view.bytes;
    otherRoot.replace (otherRoot.find ("<Parameters>"), 12, "<Parametres>");
    otherRoot.replace (otherRoot.find ("</Parameters>"), 13, "</Parametres>");

    struct Case
    {
        const char* what;
        std::string bytes;
        uint32_t type;
    };
    const Case cases[] {
        { "one byte", "x", host.urids (LV2_ATOM__Chunk) },
        { "a megabyte of noise", noise, host.urids (LV2_ATOM__Chunk) },
        { "another root", otherRoot, host.urids (LV2_ATOM__Chunk) },
        { "a saved state of another type", view.bytes, host.urids (LV2_ATOM__String) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StoredData data { c.bytes, c.type };
        EXPECT_NE (restoreData (instance, data), LV2_STATE_SUCCESS);
        instance.run ({}, 0, ignored);
        EXPECT_EQ (saveChunk (instance).bytes, before);
    }
}

// Hosts may hand one buffer as an input and as an output, of the same
// channel or of the other.
TEST (Lv2Session, EveryInputIsReadBeforeAnyOutputIsWritten)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    const auto input = testSignal (40 * blockSize);
    std::vector<float> right (input.size());
    for (size_t i = 0; i < right.size(); ++i)
        right[i] = 0.5f * input[(i + 777) % input.size()];

    auto play = [&] (Instance& instance, float* inLeft, float* inRight, float* outLeft, float* outRight, std::vector<float> out[2]) {
        lilv_instance_connect_port (instance.instance, 0, inLeft);
        lilv_instance_connect_port (instance.instance, 1, inRight);
        lilv_instance_connect_port (instance.instance, 2, outLeft);
        lilv_instance_connect_port (instance.instance, 3, outRight);
        for (const auto& [id, value] : shownByTheHost)
            instance.set (id, value);
        instance.set ("program", 11.0f);
        instance.activate();
        for (int block = 0; block < 40; ++block)
        {
            std::copy_n (input.begin() + block * blockSize, blockSize, inLeft);
            std::copy_n (right.begin() + block * blockSize, blockSize, inRight);
            lilv_instance_run (instance.instance, blockSize);
            out[0].insert (out[0].end(), outLeft, outLeft + blockSize);
            out[1].insert (out[1].end(), outRight, outRight + blockSize);
        }
    };

    std::array<std::array<float, blockSize>, 4> separate {}, shared {};
    Instance apart (host), crossed (host), inPlace (host);
    std::vector<float> expected[2], fromCrossed[2], fromInPlace[2];
    play (apart, separate[0].data(), separate[1].data(), separate[2].data(), separate[3].data(), expected);
    play (crossed, shared[0].data(), shared[1].data(), shared[1].data(), shared[0].data(), fromCrossed);
    play (inPlace, shared[2].data(), shared[3].data(), shared[2].data(), shared[3].data(), fromInPlace);

    ASSERT_GT (largestDifference (expected[0], expected[1]), 0.05f);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (largestDifference (fromCrossed[c], expected[c]), 0.0f) << c;
        EXPECT_EQ (largestDifference (fromInPlace[c], expected[c]), 0.0f) << c;
    }
}

// The Pedal's preset slots are data no port carries: the LV2 state keeps
// them through a save and a restore, and a session without them restores
// empty slots.
TEST (Lv2Session, ThePresetSlotsTravelInTheStateAndAnOlderSessionHasNone)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    NebulonAudioProcessor desktop;
    PresetSlots slots (desktop.getParameters().state);
    auto stored = Preset::withDefaults();
    stored.setValue ("delayTime", 1234.0f);
    slots.setActive (2);
    slots.store (stored);
    juce::MemoryBlock block;
    desktop.getStateWithoutParameters (block);

    Instance instance (host);
    instance.activate();
    StoredData data { std::string (static_cast<const char*> (block.getData()), block.getSize()), host.urids (LV2_ATOM__Chunk) };
    ASSERT_EQ (restoreData (instance, data), LV2_STATE_SUCCESS);
    std::vector<float> ignored[2];
    instance.run ({}, 0, ignored);

    const auto saved = saveChunk (instance);
    const auto xml = juce::parseXML (saved.xml());
    ASSERT_NE (xml, nullptr) << saved.xml();
    const auto* savedSlots = xml->getChildByName (PresetSlots::treeType);
    ASSERT_NE (savedSlots, nullptr) << saved.xml();
    EXPECT_EQ (savedSlots->getIntAttribute ("active"), 2);
    const auto* slot = savedSlots->getChildByAttribute ("slot", "2");
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (PresetBlock::fromXml (*slot)->value ("delayTime"), 1234.0f);
    EXPECT_EQ (xml->getChildByName ("PARAM"), nullptr) << "the values stay with the ports";

    // The session saved by version 1.1 has no slots.
    LilvState* older = lilv_state_new_from_file (host.world, &host.urids.mapFeature, nullptr, sessionOfVersion1_1().getFullPathName().toRawUTF8());
    ASSERT_NE (older, nullptr);
    instance.restore (older);
    lilv_state_free (older);
    instance.run ({}, 0, ignored);
    EXPECT_FALSE (saveChunk (instance).xml().contains (PresetSlots::treeType));
}
