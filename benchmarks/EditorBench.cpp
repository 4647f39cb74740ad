// The editor's speed: opening it (construction and first paint), repainting
// at a size already seen, and a resize to a new width, which rescales the
// background.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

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
