// Recalling a preset sets the 17 parameters and nothing else, whichever way it
// arrives (the processor's own call or a preset block through the host's
// restore); a whole saved state still restores as it did before presets.

#include "processor/PluginProcessor.h"
#include "processor/Presets.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> savedXml (NebulonAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void expectValues (NebulonAudioProcessor& processor, const Preset& preset)
{
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        EXPECT_EQ (processor.getParameters().getRawParameterValue (parameterDefinitions[i].id)->load(), preset.values[i])
            << preset.fullName() << ": " << parameterDefinitions[i].id;
}

// A state as a musician leaves it: a model and values away from the
// defaults, the Rack view in a window of its own size.
std::unique_ptr<juce::XmlElement> customisedState()
{
    NebulonAudioProcessor processor;
    auto xml = savedXml (processor);
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "delayTime")
            child->setAttribute ("value", 777.0);
    xml->createNewChildElement ("editor")->setAttribute ("theme", 0);
    auto* sizes = xml->createNewChildElement ("editorSize");
    sizes->setAttribute ("rackWidth", 1234);
    sizes->setAttribute ("rackHeight", 270);
    return xml;
}
} // namespace

TEST (PresetRecall, EveryFactoryPresetSetsItsValuesAndLeavesTheEditorsViewAndSizes)
{
    const auto state = customisedState();
    for (const auto& preset : PresetLibrary::factory().all())
    {
        for (const bool throughRestore : { false, true })
        {
            NebulonAudioProcessor processor;
            const auto before = blockOf (*state);
            processor.setStateInformation (before.getData(), (int) before.getSize());
            processor.prepareToPlay (48000.0, 512);

            if (throughRestore)
            {
                const auto block = PresetBlock::write (preset);
                processor.setStateInformation (block.getData(), (int) block.getSize());
            }
            else
                processor.loadPreset (preset);

            expectValues (processor, preset);
            EXPECT_TRUE (processor.modelsFollowProgram());
            const auto after = savedXml (processor);
            for (const char* kept : { "editor", "editorSize" })
                EXPECT_TRUE (after->getChildByName (kept)->isEquivalentTo (state->getChildByName (kept), false)) << kept;
        }
    }
}

TEST (PresetRecall, APresetBlockWithValuesMissingOrUnknownRecallsDefaultsForThem)
{
    // As a later version's preset, and a damaged one, would arrive.
    juce::XmlElement xml (PresetBlock::rootTag);
    xml.setAttribute ("formatVersion", Preset::formatVersion + 1);
    xml.setAttribute ("name", "From a later version");
    const std::pair<const char*, const char*> params[] { { "program", "9" }, { "delayTime", "250" }, { "feedback", "nan" },
                                                          { "tone", "inf" }, { "laterParameter", "3" }, { "mix", "400" } };
    for (const auto& [id, value] : params)
    {
        auto* child = xml.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    }

    auto expected = Preset::withDefaults();
    expected.setValue ("program", 9.0f);
    expected.setValue ("delayTime", 250.0f);
    expected.setValue ("mix", 100.0f);

    NebulonAudioProcessor processor;
    const auto start = blockOf (*customisedState());
    processor.setStateInformation (start.getData(), (int) start.getSize());
    const auto block = blockOf (xml);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    expectValues (processor, expected);
}

TEST (PresetRecall, AStateSavedBeforePresetsExistedRestoresUnchanged)
{
    // Saved by the build of 1.1.1 before presets, with values moved, the Rack
    // view and its window size: the restore gives back the same block.
    const auto file = juce::File (NEBULON_SOURCE_DIR).getChildFile ("tests/data/state-1.1.1.bin");
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved));

    NebulonAudioProcessor processor;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    EXPECT_EQ (again, saved);
    EXPECT_EQ (processor.getParameters().getRawParameterValue ("program")->load(), 4.0f);
}
