// Painting cost of the knobs, the editor's most frequent repaint: the body
// and pointer come from the image cache at their exact size (a cache hit
// after the first paint), the pointer is rotated, the Rack knob adds its
// vector value ring.

#include "editor/ArtworkResources.h"
#include "editor/lookandfeel/PedalRotarySliderLookAndFeel.h"
#include "editor/lookandfeel/RackRotarySliderLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr float startAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
constexpr float endAngle = juce::MathConstants<float>::pi * 17.0f / 6.0f;

template <typename Look>
void paintKnobs (benchmark::State& state, Look& look, int width)
{
    juce::Slider slider;
    juce::Image canvas (juce::Image::ARGB, width, width, true);
    float position = 0.0f;
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        look.drawRotarySlider (g, 0, 0, width, width, position, startAngle, endAngle, slider);
        position = position >= 1.0f ? 0.0f : position + 0.01f;
    }
    state.SetItemsProcessed (state.iterations());
}

void PedalKnobPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PedalRotarySliderLookAndFeel look (ArtworkResources::loadImage (124), ArtworkResources::loadImage (125));
    paintKnobs (state, look, (int) state.range (0));
}

void RackKnobPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RackRotarySliderLookAndFeel look (ArtworkResources::loadImage (124), ArtworkResources::loadImage (125),
                                      RackRotarySliderLookAndFeel::loadRingFrames());
    paintKnobs (state, look, (int) state.range (0));
}

}  // namespace

BENCHMARK (PedalKnobPaint)->Arg (85)->Arg (170)->Unit (benchmark::kMicrosecond);
BENCHMARK (RackKnobPaint)->Arg (74)->Arg (148)->Unit (benchmark::kMicrosecond);
