#pragma once

#include "editor/widgets/SwitchBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A line of text that says the tape heads are all off (so the model plays no
// echoes): shown while its owner has it in use (the Multihead Tape model is
// selected) and the bound bit mask is 0.
class HeadsOffNotice : public juce::Label
{
public:
    HeadsOffNotice (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID);

    static constexpr const char* text = "NO HEAD ON: NO ECHOES";

    void setInUse (bool shouldBeInUse);

private:
    void update();

    bool inUse = false;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE (HeadsOffNotice)
};
