// After every rebuild of the models (a prepare, a "Program" change, a restore
// that changes "Program") the first block already runs at the settings: only
// changes made later glide.

#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 9600; // 200 ms: a click and its echo 100 ms later
constexpr int click = 100;
constexpr int echoDelay = 4800;

void applySettings (NebulonAudioProcessor& processor, float mix, float levelDb)
{
    setParameter (processor, "delayTime", 100.0f);
    setParameter (processor, "feedback", 0.0f);
    setParameter (processor, "modDepth", 0.0f);
    setParameter (processor, "mix", mix);
    setParameter (processor, "outputLevel", levelDb);
}

juce::AudioBuffer<float> process (NebulonAudioProcessor& processor, float clickHeight)
{
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    for (int c = 0; c < 2; ++c)
        block.setSample (c, click, clickHeight);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    return block;
}

struct FirstBlock
{
    float dryClick;  // largest magnitude where the click enters
    float echoPeak;  // largest magnitude around its echo
};

FirstBlock measure (const juce::AudioBuffer<float>& block)
{
    FirstBlock result {};
    for (int c = 0; c < 2; ++c)
    {
        result.dryClick = std::max (result.dryClick, std::abs (block.getSample (c, click)));
        for (int i = click + echoDelay - 48; i < click + echoDelay + 480; ++i)
            result.echoPeak = std::max (result.echoPeak, std::abs (block.getSample (c, i)));
    }
    return result;
}

// Each route ends in a rebuild for `program` with the given mix and level;
// the processor has run other settings (and another model) before.
struct Route
{
    const char* what;
    std::function<void (NebulonAudioProcessor&, int program, float mix, float levelDb)> rebuild;
};

void runBefore (NebulonAudioProcessor& processor, int program)
{
    setParameter (processor, "program", (float) program);
    processor.prepareToPlay (rate, blockSize);
    for (int i = 0; i < 3; ++i)
        process (processor, 0.5f);
}

const Route routes[] {
    { "prepareToPlay",
      [] (NebulonAudioProcessor& processor, int program, float mix, float levelDb) {
          applySettings (processor, mix, levelDb);
          setParameter (processor, "program", (float) program);
          processor.prepareToPlay (rate, blockSize);
      } },
    { "a change of Program",
      [] (NebulonAudioProcessor& processor, int program, float mix, float levelDb) {
          runBefore (processor, program == 1 ? 11 : 1);
          applySettings (processor, mix, levelDb);
          // Let the old model glide there, so only the rebuild can start wrong.
          for (int i = 0; i < 10; ++i)
              process (processor, 0.0f);
          setParameter (processor, "program", (float) program);
      } },
    { "a restore that changes Program",
      [] (NebulonAudioProcessor& processor, int program, float mix, float levelDb) {
          NebulonAudioProcessor source;
          applySettings (source, mix, levelDb);
          setParameter (source, "program", (float) program);
          juce::MemoryBlock state;
          source.getStateInformation (state);

          runBefore (processor, program == 1 ? 11 : 1);
          processor.setStateInformation (state.getData(), (int) state.getSize());
          ASSERT_EQ (parameterValue (processor, "program"), (float) program);
      } },
};
} // namespace

TEST (FirstBlockAfterRebuild, RunsAtFullMixAndTheSetLevelFromItsFirstSample)
{
    const float levelDb = -6.0f;
    const double levelGain = std::pow (10.0, levelDb / 20.0);

    for (const int program : { 11, 1 })
    {
        for (const auto& route : routes)
        {
            SCOPED_TRACE (testing::Message() << route.what << ", program " << program);

            FirstBlock at[2];
            for (int k = 0; k < 2; ++k)
            {
                NebulonAudioProcessor processor;
                setLayout (processor, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
                route.rebuild (processor, program, 100.0f, k == 0 ? levelDb : 0.0f);
                at[k] = measure (process (processor, 1.0f));
            }

            EXPECT_LT (at[0].dryClick, 1.0e-6f) << "no dry click at Mix 100 %";
            ASSERT_GT (at[1].echoPeak, 0.05f);
            EXPECT_NEAR (at[0].echoPeak / at[1].echoPeak, levelGain, 1.0e-5) << "the echo at the set level";
        }
    }
}
