// The editor's speed: opening it (construction and first paint), repainting
// at a size already seen, and a resize to a new width, which rescales the
// background. The first opening in a fresh process, before anything is
// decoded, cached or loaded (typefaces included), is timed in a child
// process of its own for every iteration.

#include "benchmarks/BenchSupport.h"
#include "editor/ArtworkCache.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
struct GuiRuntime
{
    juce::ScopedJuceInitialiser_GUI gui;
};

// Kept to the end of the process: shutting the framework down from a static
// destructor would run after the framework's own statics are gone.
void ensureGui()
{
    static auto* runtime = new GuiRuntime;
    juce::ignoreUnused (runtime);
}

void paintOnce (juce::Component& editor, juce::Image& canvas)
{
    if (canvas.getWidth() != editor.getWidth() || canvas.getHeight() != editor.getHeight())
        canvas = juce::Image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (canvas);
    editor.paintEntireComponent (g, true);
}

void setView (NebulonAudioProcessor& processor, ViewTheme view)
{
    processor.getParameters().state.getOrCreateChildWithName ("editor", nullptr).setProperty (processor.themeId, (int) view, nullptr);
}

// Opening the editor and painting it once. Cold (second argument 1): no
// decoded or rescaled artwork cached, as at the first opening in a session
// (the cache keeps copies only while they are used and for a while after).
// Warm (0): opened again while the artwork is still cached, as when a user
// closes and reopens the window.
void BM_EditorOpenAndFirstPaint (benchmark::State& state)
{
    ensureGui();
    NebulonAudioProcessor processor;
    setView (processor, (ViewTheme) state.range (0));
    const auto cold = state.range (1) != 0;
    juce::Image canvas;

    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        paintOnce (*editor, canvas);

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpenAndFirstPaint)->ArgsProduct ({ { (int) ViewTheme::Pedal, (int) ViewTheme::Rack }, { 1, 0 } })->Unit (benchmark::kMillisecond);

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

// Each iteration starts this program again to open the editor once (see
// runColdEditorOpen) and reads the wall-clock and CPU milliseconds it
// prints. The machines are shared: the CPU time of the opening is the
// steadier figure.
void BM_EditorColdOpenInFreshProcess (benchmark::State& state)
{
    ensureGui();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    double cpuTotal = 0.0, artworkBytes = 0.0;

    for (auto _ : state)
    {
        juce::ChildProcess child;
        juce::String output;
        if (child.start (juce::StringArray { self, juce::String (coldOpenArgument) + juce::String (state.range (0)) }))
            output = child.readAllProcessOutput();

        const auto fields = juce::StringArray::fromTokens (output.trim(), false);
        if (fields.size() != 3)
        {
            state.SkipWithError ("the child process printed no timing");
            return;
        }
        state.SetIterationTime (fields[0].getDoubleValue() / 1000.0);
        cpuTotal += fields[1].getDoubleValue();
        artworkBytes = fields[2].getDoubleValue();
    }
    state.counters["cpu_ms"] = cpuTotal / (double) state.iterations();
    state.counters["artwork_MB"] = artworkBytes / (1024.0 * 1024.0);
}
BENCHMARK (BM_EditorColdOpenInFreshProcess)
    ->Arg ((int) ViewTheme::Pedal)
    ->Arg ((int) ViewTheme::Rack)
    ->UseManualTime()
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);

// What a host pays for each instance when it scans or loads a session,
// before any editor is opened: the editor's artwork must add nothing here.
void BM_PluginInstanceCreation (benchmark::State& state)
{
    ensureGui();
    for (auto _ : state)
    {
        auto processor = std::make_unique<NebulonAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PluginInstanceCreation)->Unit (benchmark::kMicrosecond);

void BM_EditorRepaintAtASizeSeen (benchmark::State& state)
{
    ensureGui();
    NebulonAudioProcessor processor;
    setView (processor, (ViewTheme) state.range (0));
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    juce::Image canvas;
    paintOnce (*editor, canvas);

    for (auto _ : state)
        paintOnce (*editor, canvas);
}
BENCHMARK (BM_EditorRepaintAtASizeSeen)->Arg ((int) ViewTheme::Pedal)->Arg ((int) ViewTheme::Rack)->Unit (benchmark::kMillisecond);

// Each iteration a width not in the cache: layout, background rescale and paint.
void BM_EditorResizeToANewWidth (benchmark::State& state)
{
    ensureGui();
    NebulonAudioProcessor processor;
    setView (processor, (ViewTheme) state.range (0));
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    juce::Image canvas;
    const auto ratio = (double) editor->getHeight() / editor->getWidth();
    int step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        const auto width = 801 + (step++ % 400);
        state.ResumeTiming();

        editor->setSize (width, juce::roundToInt (width * ratio));
        paintOnce (*editor, canvas);
    }
}
BENCHMARK (BM_EditorResizeToANewWidth)->Arg ((int) ViewTheme::Pedal)->Arg ((int) ViewTheme::Rack)->Unit (benchmark::kMillisecond);
} // namespace

int runColdEditorOpen (int view)
{
    ensureGui();
    NebulonAudioProcessor processor;
    setView (processor, (ViewTheme) view);
    juce::Image canvas;

    const auto cpuStart = threadCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    paintOnce (*editor, canvas);
    const auto wallMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count();
    const auto cpuMs = threadCpuMs() - cpuStart;

    std::printf ("%.3f %.3f %.0f\n", wallMs, cpuMs, (double) ArtworkCache::getInstance().bytesHeld());
    std::fflush (stdout);
    return 0;
}
