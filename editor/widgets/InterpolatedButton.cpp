/*
 * Draws a bitmap button as its off image with its on image laid over it at an opacity of level.
 * Both layers pick their normal, hover or pressed image from the state cached in
 * buttonStateChanged. setImages and setLevel only store their values and repaint.
 */
#include "editor/widgets/InterpolatedButton.h"

#include "editor/lookandfeel/ArtworkDrawing.h"

InterpolatedButton::InterpolatedButton (const juce::String& name) : juce::Button (name)
{
    setTitle (name);
}

void InterpolatedButton::setImages (const ImageSet& off, const ImageSet& on)
{
    offImages = off;
    onImages = on;
    repaint();
}

void InterpolatedButton::setLevel (float newLevel)
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, newLevel);
    if (clamped == level)
        return;
    level = clamped;
    repaint();
}

void InterpolatedButton::buttonStateChanged()
{
    // A pressed button also counts as hovered; stateImage checks pressed first, so it still draws
    // its pressed image.
    hover = getState() != buttonNormal;
    pressed = getState() == buttonDown;
    repaint();
}

namespace
{
const juce::Image& stateImage (const ImageSet& set, bool pressed, bool hover)
{
    return pressed ? set.pressed : (hover ? set.hover : set.normal);
}
}  // namespace

void InterpolatedButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat();
    ArtworkDrawing::drawFitted (g, stateImage (offImages, pressed, hover), area);

    // At level 0 the on layer is skipped; at level 0.5 the on image is drawn at half opacity over
    // the full off image.
    if (level <= 0.0f)
        return;
    // Saving the state keeps the opacity from leaking into later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (level);
    ArtworkDrawing::drawFitted (g, stateImage (onImages, pressed, hover), area);
}
