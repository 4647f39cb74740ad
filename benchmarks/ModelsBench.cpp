// Cost of each registered model as the plug-in runs it: both channels in one
// paired instance where the model has a paired build, otherwise one instance
// per stereo channel (the second told it serves channel 1), 48 kHz, blocks of
// 512, denormals flushed as in the plug-in's processBlock,
// loaded with the default parameter values in the order the processor hands
// them over. Reports the realtime factor: seconds of stereo audio processed
// per second of CPU time.
//
// The floor beside them is the plainest delay worth the name: a stereo
// feedback delay with a linearly interpolated read and a smoothed delay time.
// After the run a summary prints each model's cost as a multiple of the
// floor's: the machines are shared and noisy, absolute times move, ratios
// taken within one run hold.
//
// BM_PairedSpeedup/<model> times the paired build against the same model's
// one-channel build run once per channel, in alternating rounds within the
// case (so both see the same machine), and reports the medians' ratio.

#include "benchmarks/BenchSupport.h"
#include "effects/ParamIndex.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Glide.h"
#include "processor/Effects.h"
#include "processor/ModelHandOver.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

float defaultOf (const char* id)
{
    for (const auto& definition : parameterDefinitions)
        if (std::strcmp (definition.id, id) == 0)
            return definition.defaultValue;
    return 0.0f;
}

// The program-like input every case runs on: a little more than a second of
// noise at -12 dBFS with gaps, so gate, echoes and feedback all keep working.
std::vector<double> programInput()
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> uniform (-0.25, 0.25);
    std::vector<double> input (blockSize * 101);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (i / 4800) % 3 == 2 ? 0.0 : uniform (rng);
    return input;
}

// The loop every stereo case runs: each iteration hands the next block of
// the input to both channels (denormals flushed, as the plug-in's
// processBlock does), then calls afterBlock; reports the realtime factor.
template <typename ProcessChannels, typename AfterBlock>
void runStereo (benchmark::State& state, ProcessChannels processChannels, AfterBlock afterBlock)
{
    const auto input = programInput();
    std::vector<double> left (blockSize), right (blockSize);
    size_t position = 0;
    for (auto _ : state)
    {
        const juce::ScopedNoDenormals noDenormals;
        std::copy_n (input.begin() + (long) position, blockSize, left.begin());
        std::copy_n (input.begin() + (long) position, blockSize, right.begin());
        position = (position + blockSize) % input.size();

        processChannels (left.data(), right.data());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        afterBlock();
    }

    state.counters["realtime"] = benchmark::Counter (blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

struct FloorChannel
{
    DelayLine line;
    Glide delayMs { 250.0 };

    void process (double* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double echo = line.read (delayMs.current * rate / 1000.0);
            line.write (samples[i] + 0.5 * echo);
            samples[i] += echo;
            delayMs.step();
        }
    }
};

void stereoFloor (benchmark::State& state)
{
    FloorChannel channels[2];
    for (auto& channel : channels)
    {
        channel.line.allocate (2000.0, rate);
        channel.delayMs.setTarget (300.0); // keeps the glide moving
    }

    runStereo (
        state,
        [&] (double* left, double* right) {
            channels[0].process (left, blockSize);
            channels[1].process (right, blockSize);
        },
        [&] {
            // Back and forth, so the smoothing never settles.
            for (auto& channel : channels)
                if (std::abs (channel.delayMs.current - channel.delayMs.target) < 1.0)
                    channel.delayMs.setTarget (channel.delayMs.target == 300.0 ? 250.0 : 300.0);
        });
}

// Prepared and loaded with the defaults in the order the processor hands them over.
template <typename Model>
Model& loaded (Model& model, int effect, bool secondChannel)
{
    model.prepare (rate, blockSize);
    handOverParameters (effect, secondChannel, defaultOf, [&] (int index, float value) { model.setParam (index, value); });
    return model;
}

// Both channels as the plug-in runs them: one paired model, or two.
struct StereoModel
{
    explicit StereoModel (int effect, bool allowPaired = true)
    {
        if (allowPaired && (paired = createPairedEffectModel (effect)) != nullptr)
            loaded (*paired, effect, false);
        else
            for (int c = 0; c < 2; ++c)
                loaded (*(single[c] = createEffectModel (effect)), effect, c == 1);
    }

    void process (double* left, double* right) noexcept
    {
        if (paired != nullptr)
        {
            double* channels[] { left, right };
            paired->processLanes (channels, blockSize);
            return;
        }
        single[0]->process (left, blockSize);
        single[1]->process (right, blockSize);
    }

    std::unique_ptr<PairedEffect> paired;
    std::unique_ptr<AudioEffect> single[2];
};

void stereoModel (benchmark::State& state, int effect)
{
    StereoModel model (effect);
    runStereo (state, [&] (double* left, double* right) { model.process (left, right); }, [] {});
}

double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

void pairedSpeedup (benchmark::State& state, int effect)
{
    constexpr int rounds = 9, blocksPerRound = 200;
    const auto input = programInput();
    StereoModel paired (effect), single (effect, false);
    std::vector<double> left (blockSize), right (blockSize);

    // Each path gets the same stretch of input in every round.
    auto timeRound = [&] (StereoModel& model, size_t& position) {
        const juce::ScopedNoDenormals noDenormals;
        const double start = threadSeconds();
        for (int block = 0; block < blocksPerRound; ++block)
        {
            std::copy_n (input.begin() + (long) position, blockSize, left.begin());
            std::copy_n (input.begin() + (long) position, blockSize, right.begin());
            position = (position + blockSize) % input.size();
            model.process (left.data(), right.data());
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        return threadSeconds() - start;
    };

    std::vector<double> pairedTimes, singleTimes;
    for (auto _ : state)
    {
        size_t pairedPosition = 0, singlePosition = 0;
        for (int round = 0; round < rounds; ++round)
        {
            // Alternating which goes first, so neither always runs on a warmer cache.
            if (round % 2 == 0)
            {
                pairedTimes.push_back (timeRound (paired, pairedPosition));
                singleTimes.push_back (timeRound (single, singlePosition));
            }
            else
            {
                singleTimes.push_back (timeRound (single, singlePosition));
                pairedTimes.push_back (timeRound (paired, pairedPosition));
            }
        }
    }

    const double audioSeconds = blocksPerRound * blockSize / rate;
    state.counters["paired_realtime"] = audioSeconds / median (pairedTimes);
    state.counters["single_realtime"] = audioSeconds / median (singleTimes);
    state.counters["speedup"] = median (singleTimes) / median (pairedTimes);
}

// Memory one plug-in instance holds with the model selected, prepared at
// 48 kHz for blocks of 512: the heap's growth from before its construction
// to after the model is in place.
void instanceMemory (benchmark::State& state, int effect)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    {
        // Whatever the first instance sets up once for the whole process
        // stays out of the figure.
        NebulonAudioProcessor warmUp;
        warmUp.prepareToPlay (rate, blockSize);
    }

    double bytes = 0.0;
    for (auto _ : state)
    {
        const auto before = liveHeapBytes();
        auto processor = std::make_unique<NebulonAudioProcessor>();
        processor->prepareToPlay (rate, blockSize);
        processor->setAndInitEffect (effect);
        bytes = (double) (liveHeapBytes() - before);
        benchmark::DoNotOptimize (processor.get());
    }
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
}

// One case per registered model, named prefix/model.
template <typename Function>
void registerPerModel (const std::string& prefix, Function function)
{
    for (int effect = Processor::firstEffect; effect <= Processor::lastEffect; ++effect)
        if (createEffectModel (effect) != nullptr)
            function ((prefix + effectDisplayNames[(size_t) effect - 1]).c_str(), effect);
}

const bool registered = [] {
    benchmark::RegisterBenchmark (floorBenchmarkName, stereoFloor);
    registerPerModel ("BM_StereoModel/", [] (const char* name, int effect) {
        benchmark::RegisterBenchmark (name, stereoModel, effect);
    });
    registerPerModel ("BM_PairedSpeedup/", [] (const char* name, int effect) {
        if (createPairedEffectModel (effect) != nullptr)
            benchmark::RegisterBenchmark (name, pairedSpeedup, effect)->Iterations (1);
    });
    registerPerModel ("BM_InstanceMemory/", [] (const char* name, int effect) {
        benchmark::RegisterBenchmark (name, instanceMemory, effect)->Iterations (1);
    });
    return true;
}();
} // namespace
