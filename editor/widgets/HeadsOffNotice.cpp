/*
 * Label whose visibility is recomputed on every change of the bound parameter and every setInUse
 * call.
 */
#include "editor/widgets/HeadsOffNotice.h"

HeadsOffNotice::HeadsOffNotice (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID)
    : juce::Label ("HeadsOffNotice", text), binding (parameters, parameterID, [this] (float) { update(); })
{
    setJustificationType (juce::Justification::centred);
    update();
}

void HeadsOffNotice::setInUse (bool shouldBeInUse)
{
    inUse = shouldBeInUse;
    update();
}

void HeadsOffNotice::update()
{
    // Visible only while in use and the mask reads 0.
    setVisible (inUse && binding.current() == 0);
}
