#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Placement of artwork that the widgets and look-and-feels share.
namespace ArtworkDrawing
{

// The area a drawable was designed in: an SVG drawing's view box, else the
// bounds of what it draws.
juce::Rectangle<float> designArea (const juce::Drawable& drawable);

// Draws the drawable's design area scaled uniformly by `scale` with its top
// left corner at `topLeft`.
void drawScaled (juce::Graphics& g, const juce::Drawable& drawable, juce::Point<float> topLeft, float scale,
                 float opacity = 1.0f);

// Draws the drawable's design area fitted into `area`, proportions kept, centred.
void drawFitted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area);

// Draws the image scaled uniformly by min(area width / image width, area
// height / image height), centred in `area`; nothing for an empty image.
void drawFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);

// The overlays' look (settings window, subdivision menu): the whole
// component dimmed, then `panel` as a dark rounded rectangle with a light
// outline of `line` width inside its edge.
void drawOverlayPanel (juce::Graphics& g, juce::Rectangle<float> panel, float corner, float line);

}  // namespace ArtworkDrawing
