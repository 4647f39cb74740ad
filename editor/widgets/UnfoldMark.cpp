/*
 * Works out where a folded group's down-pointing chevron sits and strokes it there.
 */
#include "editor/widgets/UnfoldMark.h"

juce::Rectangle<float> UnfoldMark::area (float width, float height) noexcept
{
    // Below a knob's value, which ends at 0.95 of the height.
    const auto markWidth = 0.14f * width;
    const auto markHeight = 0.5f * markWidth;
    // For a 100 x 100 group: the mark is 14 wide and 7 tall and starts at 95.5, so its height is
    // cut to 4.5 to stay inside, and it sits at x 43.
    const auto top = 0.955f * height;
    return { (width - markWidth) / 2.0f, top, markWidth, juce::jmin (markHeight, height - top) };
}

void UnfoldMark::paint (juce::Graphics& g, float width, float height, juce::Colour ink)
{
    const auto mark = area (width, height);
    if (mark.isEmpty() || ink.isTransparent())
        return;

    // The stroke is at least one unit wide. Insetting by half of it keeps the stroke inside the
    // area.
    const auto stroke = juce::jmax (1.0f, 0.018f * width);
    const auto inner = mark.reduced (stroke / 2.0f);
    juce::Path chevron;
    chevron.startNewSubPath (inner.getX(), inner.getY());
    chevron.lineTo (inner.getCentreX(), inner.getBottom());
    chevron.lineTo (inner.getRight(), inner.getY());
    g.setColour (ink);
    g.strokePath (chevron, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
