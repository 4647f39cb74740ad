// The factory presets as hosts see them: every .vstpreset file, read by JUCE's
// VST3 preset reader into the built bundle while audio runs, sets exactly the
// preset's values; the LV2 bundle lists the same presets, and each, restored
// through lilv, sounds as the VST3 build with the same preset.

#include "AudioThreadWatch.h"
#include "HostedPlugin.h"
#include "Lv2TestHost.h"
#include "PresetTestSignals.h"

#include "processor/Effects.h"
#include "processor/Presets.h"

#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The built preset files, or the folder NEBULON_TEST_VST3_PRESETS names in
// their place (the package's test points it at the installed ones).
juce::File presetsRoot()
{
    // An unset or empty variable falls back to the built folder.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("NEBULON_TEST_VST3_PRESETS", {});
    return juce::File (chosen.isNotEmpty() ? chosen : juce::String (NEBULON_VST3_PRESETS));
}

// The vendor folder, then the plug-in's folder.
juce::File presetFolder() { return presetsRoot().getChildFile ("Orvane/Nebulon"); }

juce::MemoryBlock presetFile (const Preset& preset)
{
    juce::MemoryBlock data;
    // A missing file leaves the block empty rather than failing here, and the callers check the
    // size or the load result.
    presetFolder().getChildFile (preset.fullName() + ".vstpreset").loadFileAsData (data);
    return data;
}

// JUCE's VST3 preset reader (what VST3PluginFormat::setStateFromVSTPresetFile
// calls): the file's class must be the instance's, its component state is
// handed to the plug-in and then to its controller.
bool loadVstPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    // Holds only a reference to the file's bytes, which must outlive getExtensions. If the
    // instance never visits as a VST3 client, loaded stays false.
    struct Reader final : juce::ExtensionsVisitor
    {
        explicit Reader (const juce::MemoryBlock& fileToRead) : data (fileToRead) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }
        const juce::MemoryBlock& data;
        bool loaded = false;
    } reader (file);
    instance.getExtensions (reader);
    return reader.loaded;
}

// The plug-in's own state inside the hosting layer's saved state.
std::unique_ptr<juce::XmlElement> componentState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    // The hosting layer wraps the plug-in's state. With no wrapper or no IComponent child, there
    // is nothing to read.
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    // The child's text is the plug-in's own binary state in base64, which decodes back into the
    // plug-in's XML.
    component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

float savedValue (const juce::XmlElement& state, const char* id)
{
    // The first PARAM with this id wins. A missing parameter or value attribute yields NaN, which
    // equals no preset value, so the check fails.
    for (const auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return (float) child->getDoubleAttribute ("value", std::nan (""));
    return std::nanf ("");
}
} // namespace

TEST (PresetFiles, OneVstPresetPerPresetInAFlatFolderNamedAfterTheVendorWithTheModelFirst)
{
    const auto description = HostedPlugin::describe();
    ASSERT_NE (description, nullptr);
    // The folder path is built from the manufacturer name the bundle reports, so a rename on
    // either side breaks this equality.
    const auto folder = presetsRoot().getChildFile (description->manufacturerName).getChildFile ("Nebulon");
    EXPECT_EQ (folder, presetFolder());

    const auto& library = PresetLibrary::factory().all();
    // Counting files and directories together, so any stray file or sub-folder makes the count
    // exceed the library.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), (int) library.size()) << "nothing else, no sub-folders";
    for (const auto& preset : library)
    {
        const auto file = folder.getChildFile (preset.fullName() + ".vstpreset");
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        // The model's display name comes first; models are numbered from 1.
        EXPECT_TRUE (file.getFileName().startsWith (effectDisplayNames[(size_t) preset.model() - 1] + juce::String (" - ")));
    }

    // The class the files name is the one the bundle writes into its own preset files.
    auto instance = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    struct PresetOfTheBundle final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { written = client.getPreset(); }
        juce::MemoryBlock written;
    } visitor;
    instance->getExtensions (visitor);
    // Both this and each file must hold at least 48 bytes, but only the first 40, the header and
    // class, are compared.
    ASSERT_GE (visitor.written.getSize(), 48u);
    for (const auto& preset : library)
    {
        const auto data = presetFile (preset);
        ASSERT_GE (data.getSize(), 48u);
        EXPECT_EQ (std::memcmp (data.getData(), visitor.written.getData(), 40), 0) << preset.fullName() << ": header and class";
    }
}

TEST (PresetFiles, EveryVstPresetLoadsThroughJucesReaderWithItsExactValuesWhileAudioRuns)
{
    auto instance = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, blockSize);

    // The audio thread plays the drum loop throughout, as a host does while
    // the musician steps through presets.
    std::atomic<bool> running { true };
    std::atomic<std::size_t> allocations { 0 }, lockWaits { 0 };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        const auto drums = presetSignals::drumLoop ((int) rate * 2);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // One block before the watch starts, so whatever the first call allocates is not counted.
        instance->processBlock (buffer, midi);
        const AudioThreadWatch watch;
        // Wraps modulo the length minus one block, so at + blockSize never runs past the end: with
        // 96000 drum samples the offset cycles through 0 to 95487.
        for (size_t at = 0; running.load(); at = (at + blockSize) % (drums.size() - blockSize))
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, drums.data() + at, blockSize);
            instance->processBlock (buffer, midi);
            blocks.fetch_add (1);
            // The pause lets preset loads on the main thread interleave with blocks instead of
            // racing a busy loop.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        // Read after the loop stops, and stored in atomics so the main thread can check them after
        // join.
        allocations = watch.allocations();
        lockWaits = watch.lockWaits();
    });

    for (const auto& preset : PresetLibrary::factory().all())
    {
        SCOPED_TRACE (preset.fullName());
        const int blocksBefore = blocks.load();
        ASSERT_TRUE (loadVstPreset (*instance, presetFile (preset)));

        const auto state = componentState (*instance);
        ASSERT_NE (state, nullptr);
        EXPECT_FALSE (state->hasTagName (PresetBlock::rootTag)) << "a whole state is saved after a preset";
        for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        {
            const auto& definition = parameterDefinitions[i];
            EXPECT_EQ (savedValue (*state, definition.id), preset.values[i]) << definition.id;
            // The preset's value mapped to 0..1 with the parameter's own range and skew, as the
            // host's parameter reports it.
            const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
            auto* hosted = HostedPlugin::parameterNamed (*instance, definition.name);
            ASSERT_NE (hosted, nullptr);
            EXPECT_FLOAT_EQ (hosted->getValue(), range.convertTo0to1 (preset.values[i])) << definition.id << " as the host shows it";
        }
        // Waits for four more blocks, so each preset is actually played before the next one loads.
        while (blocks.load() < blocksBefore + 4)
            std::this_thread::yield();
    }

    // The thread is stopped and joined before the counts are read.
    running = false;
    audio.join();
    instance->releaseResources();
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (lockWaits.load(), 0u);
}

TEST (PresetFiles, Lv2PresetsThroughLilvSoundAsTheVst3PresetFiles)
{
    lv2test::Host host;
    ASSERT_NE (host.plugin, nullptr);

    LilvNode* presetClass = lilv_new_uri (host.world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (host.world, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related (host.plugin, presetClass);
    const auto& library = PresetLibrary::factory().all();
    // One related preset resource per library preset.
    EXPECT_EQ ((size_t) lilv_nodes_size (related), library.size());


    const int numBlocks = 60;
    const auto pluck = presetSignals::pluck (numBlocks * blockSize);
    std::vector<juce::String> listed;
    LILV_FOREACH (nodes, i, related)
    {
        const LilvNode* presetNode = lilv_nodes_get (related, i);
        lilv_world_load_resource (host.world, presetNode);
        LilvNodes* labels = lilv_world_find_nodes (host.world, presetNode, label, nullptr);
        // A preset with no label or several labels gets an empty name, and the lookup below must
        // then fail the check.
        const juce::String name = labels != nullptr && lilv_nodes_size (labels) == 1 ? lilv_node_as_string (lilv_nodes_get_first (labels)) : "";
        lilv_nodes_free (labels);
        listed.push_back (name);
        SCOPED_TRACE (name);

        const auto* preset = PresetLibrary::factory().find (name);
        ASSERT_NE (preset, nullptr) << "every LV2 preset is one of the library";
        // Each build fresh, the preset loaded before playback starts.
        LilvState* state = lilv_state_new_from_world (host.world, &host.urids.mapFeature, presetNode);
        ASSERT_NE (state, nullptr);
        lv2test::Instance lv2 (host);
        ASSERT_NE (lv2.instance, nullptr);
        // The state is freed right after restoring, and the ports must then hold exactly the
        // preset's values.
        lv2.restore (state);
        lilv_state_free (state);
        EXPECT_EQ (lv2.controls, preset->values) << "port values";
        lilv_instance_activate (lv2.instance);

        // The VST3 build also gets its preset before prepareToPlay, mirroring the LV2 restore
        // before activate.
        auto vst3 = HostedPlugin::load (rate, blockSize);
        ASSERT_NE (vst3, nullptr);
        ASSERT_TRUE (loadVstPreset (*vst3, presetFile (*preset)));
        vst3->prepareToPlay (rate, blockSize);

        // Each run appends one block per channel, giving 60 blocks of output to compare.
        std::vector<float> fromLv2[2], fromVst3[2];
        for (int block = 0; block < numBlocks; ++block)
        {
            lv2.run (pluck, block * blockSize, fromLv2);
            HostedPlugin::run (*vst3, pluck, block * blockSize, blockSize, fromVst3);
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_LE (lv2test::largestDifference (fromLv2[c], fromVst3[c]), 1e-6f) << "channel " << c;
            // Measured against silence, so two silent outputs cannot pass the comparison above.
            EXPECT_GT (lv2test::largestDifference (fromLv2[c], std::vector<float> (fromLv2[c].size(), 0.0f)), 0.01f) << "not silent";
        }
        vst3->releaseResources();
    }
    lilv_nodes_free (related);
    lilv_node_free (label);
    lilv_node_free (presetClass);
    // Confirms every listed preset was visited, even when a check inside the loop failed.
    EXPECT_EQ (listed.size(), library.size());
}
