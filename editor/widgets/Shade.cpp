/*
 * Fills its whole bounds with one colour and stays out of the accessibility tree; setting a new
 * colour repaints.
 */
#include "editor/widgets/Shade.h"

Shade::Shade (juce::Colour c) : colour (c)
{
    setAccessible (false);
}

void Shade::setShadeColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void Shade::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}
