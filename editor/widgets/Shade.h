#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent veil over the whole window that dims what lies below it.
class Shade : public juce::Component
{
public:
    explicit Shade (juce::Colour colour = juce::Colour (0x30000000));

    void setShadeColour (juce::Colour newColour);
    juce::Colour getShadeColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Shade)
};
