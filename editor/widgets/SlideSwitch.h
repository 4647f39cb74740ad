#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/SlidePositions.h"
#include "editor/widgets/SwitchBinding.h"

// A vector-drawn slide switch on a parameter or a value-tree property: each
// click moves it to the next position, the last wrapping to the first, and
// it shows the artwork of the position the bound value stands for.
class SlideSwitch : public juce::DrawableButton, private juce::Button::Listener
{
public:
    SlideSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int positions,
                 const juce::String& name);
    SlideSwitch (juce::ValueTree* tree, const juce::Identifier& property, int positions, const juce::String& name);
    ~SlideSwitch() override;

    // The sets of the first, middle and last positions; then shows the
    // position of the current value.
    void setDrawables (const DrawableSet& first, const DrawableSet& middle, const DrawableSet& last);

    // Shows the position that `state` stands for.
    void setState (int state);

    SlidePositions::Look getLook() const noexcept { return look; }

private:
    void setUp();
    void buttonClicked (juce::Button*) override;

    int positions;
    DrawableSet firstSet, middleSet, lastSet;
    SlidePositions::Look look = SlidePositions::Look::unchanged;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideSwitch)
};
