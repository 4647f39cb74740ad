// Every registered model through the built bundle, as a host drives it: chosen
// by "Program", told apart from every other on one input, and following only
// the parameters that are its own.

#include "HostedPlugin.h"
#include "ModelTestSupport.h"

#include "processor/ModelHandOver.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 150; // 1.6 s

// Plucked tones on both channels, a different pitch on each, and a short noise
// burst: enough for echoes, tone, modulation and flanger to show.
double inputSample (int channel, int n)
{
    const double t = n / rate;
    const double tone = 0.4 * std::exp (-5.0 * std::fmod (t, 0.6)) * std::sin (2.0 * M_PI * (196.0 + 98.0 * channel) * t);
    const double burst = n >= 24000 && n < 26400 ? 0.3 * std::sin (12.9898 * n) * std::cos (78.233 * n * (1 + channel)) : 0.0;
    return tone + burst;
}

using Output = std::vector<float>; // both channels, one after the other

void setNormalised (juce::AudioPluginInstance& instance, const char* name, float value)
{
    auto* parameter = HostedPlugin::parameterNamed (instance, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (value);
}

using RawValues = std::map<std::string, float>;

// Every parameter of the instance in its own units, snapped to its steps as
// the plug-in reads a value the host sets.
RawValues rawValuesOf (juce::AudioPluginInstance& instance)
{
    RawValues values;
    for (const auto& definition : parameterDefinitions)
    {
        const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
        const float normalised = HostedPlugin::parameterNamed (instance, definition.name)->getValue();
        values[definition.id] = range.snapToLegalValue (range.convertFrom0to1 (normalised));
    }
    return values;
}

// Renders the input through a hosted instance with `effect` selected and full
// modulation depth; `beforeBlock (block)` may change parameters between blocks.
// `settings` receives the parameter values the model was loaded with.
Output renderHosted (int effect, const std::function<void (juce::AudioPluginInstance&, int)>& beforeBlock = {},
                     RawValues* settings = nullptr)
{
    auto instance = HostedPlugin::load (rate, blockSize);
    if (instance == nullptr)
        return {};
    setNormalised (*instance, "Program", (float) (effect - 1) / 10.0f);
    setNormalised (*instance, "Mod Depth", 1.0f);
    instance->prepareToPlay (rate, blockSize);
    if (settings != nullptr)
        *settings = rawValuesOf (*instance);

    Output left, right;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        if (beforeBlock)
            beforeBlock (*instance, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (float) inputSample (c, block * blockSize + i));
        instance->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    instance->releaseResources();

    left.insert (left.end(), right.begin(), right.end());
    return left;
}

// The same input through two instances of the model made directly, loaded
// with the given parameter values the way the processor loads a model.
std::vector<double> renderDirect (int effect, const RawValues& settings)
{
    auto rawValue = [&] (const char* id) { return settings.at (id); };

    std::vector<double> both;
    for (int c = 0; c < 2; ++c)
    {
        auto model = createEffectModel (effect);
        model->prepare (rate, blockSize);
        handOverParameters (effect, c == 1, rawValue, [&] (int index, float value) { model->setParam (index, value); });
        std::vector<double> signal ((size_t) (numBlocks * blockSize));
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = (double) (float) inputSample (c, (int) n);
        const auto out = modeltest::run (*model, signal, blockSize);
        both.insert (both.end(), out.begin(), out.end());
    }
    return both;
}

double rms (const Output& a, const Output& b, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < a.size(); ++i)
    {
        const double d = (double) a[i] - (b.empty() ? 0.0 : (double) b[i]);
        sum += d * d;
    }
    return std::sqrt (sum / (double) (a.size() - from));
}

std::string nameOf (int effect) { return effectDisplayNames[(size_t) effect - 1]; }
} // namespace

TEST (HostedModels, ProgramSelectsEachModelAndEverySoundsUnlikeEveryOther)
{
    std::map<int, Output> rendered;
    for (const int effect : modeltest::registeredEffects())
    {
        SCOPED_TRACE (nameOf (effect));
        RawValues settings;
        rendered[effect] = renderHosted (effect, {}, &settings);
        ASSERT_EQ (rendered[effect].size(), (size_t) (2 * numBlocks * blockSize));
        EXPECT_EQ (settings["program"], (float) effect);

        // Exactly the model of that number, as loaded by the processor.
        const auto direct = renderDirect (effect, settings);
        double worst = 0.0, loudest = 0.0;
        for (size_t i = 0; i < direct.size(); ++i)
        {
            worst = std::max (worst, std::abs ((double) rendered[effect][i] - direct[i]));
            loudest = std::max (loudest, std::abs (direct[i]));
        }
        EXPECT_GT (loudest, 0.1);
        EXPECT_LT (worst, 1e-5);
    }

    // Pairwise: the difference of two models is at least a tenth (−20 dB) of
    // the louder one.
    for (auto a = rendered.begin(); a != rendered.end(); ++a)
        for (auto b = std::next (a); b != rendered.end(); ++b)
            EXPECT_GT (rms (a->second, b->second), 0.1 * std::max (rms (a->second, {}), rms (b->second, {})))
                << nameOf (a->first) << " and " << nameOf (b->first) << " sound alike";
}

TEST (HostedModels, EachModelFollowsItsOwnRateAndOnlyTheFlangersFollowRegen)
{
    using namespace Processor;
    struct Case
    {
        const char* parameter;
        float from, to; // normalised
        std::set<int> followers;
    };
    const Case cases[] {
        { "Mod Rate", 0.3f, 0.9f, { analog, wetAnalog, warden, ribbonDrift, nimbus, echoSpace, multiheadTape } },
        { "Mod Rate (BBD, DIGI)", 0.3f, 0.9f, { bbdAnalog, digital } },
        { "Mod Rate (JET, MOD)", 0.3f, 0.9f, { jetAnalog, modDigital } },
        { "Regen", 0.0f, 1.0f, { jetAnalog, modDigital } },
    };

    // The change comes at 0.5 s, while tones and echoes are sounding.
    constexpr int changeBlock = 47;
    const size_t changeSample = (size_t) (changeBlock * blockSize);

    for (const int effect : modeltest::registeredEffects())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (nameOf (effect) + ", " + c.parameter);
            auto render = [&] (float later) {
                return renderHosted (effect, [&] (juce::AudioPluginInstance& instance, int block) {
                    if (block == 0 || block == changeBlock)
                        setNormalised (instance, c.parameter, block == 0 ? c.from : later);
                });
            };
            const auto steady = render (c.from);
            const auto changed = render (c.to);
            ASSERT_EQ (steady.size(), changed.size());

            Output steadyLeft (steady.begin(), steady.begin() + numBlocks * blockSize);
            Output changedLeft (changed.begin(), changed.begin() + numBlocks * blockSize);
            EXPECT_EQ (Output (steadyLeft.begin(), steadyLeft.begin() + (long) changeSample),
                       Output (changedLeft.begin(), changedLeft.begin() + (long) changeSample));

            if (c.followers.count (effect) != 0)
                EXPECT_GT (rms (changedLeft, steadyLeft, changeSample), 0.01 * rms (steadyLeft, {}, changeSample)) << "follows the change";
            else
                EXPECT_EQ (changed, steady) << "ignores the change";
        }
}
