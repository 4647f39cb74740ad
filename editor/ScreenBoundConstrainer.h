#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's size limits, and while the editor is on screen also the
// screen: a resize never takes the editor past the bottom right of the
// display it is on, so its resize corner stays within reach.
class ScreenBoundConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit ScreenBoundConstrainer (juce::Component& editor);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

private:
    juce::Component& editor;
};
