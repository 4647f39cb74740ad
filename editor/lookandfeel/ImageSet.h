#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bitmaps of a button's three states. juce::Image is a shared handle, so
// a set is cheap to copy and several widgets may hold the same pixels.
struct ImageSet
{
    juce::Image normal, hover, pressed;

    bool isEmpty() const noexcept { return ! normal.isValid() && ! hover.isValid() && ! pressed.isValid(); }

    // Gives the button the set's three images, each scaled to fit the button
    // with its proportions kept and centred, fully opaque, without an overlay
    // colour; clicks count anywhere on the button, transparent pixels included.
    void applyTo (juce::ImageButton& button) const
    {
        button.setImages (false, true, true,
                          normal, 1.0f, juce::Colours::transparentBlack,
                          hover, 1.0f, juce::Colours::transparentBlack,
                          pressed, 1.0f, juce::Colours::transparentBlack,
                          0.0f);
    }
};
