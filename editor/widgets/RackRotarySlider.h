#pragma once

#include "editor/widgets/ParamLabel.h"
#include "editor/widgets/ParameterFollower.h"
#include "editor/widgets/RotarySlider.h"

// A knob of the Rack view: the knob with its title below it and below that
// the value with its unit, which can be clicked and typed into.
class RackRotarySlider : public juce::Component,
                         public juce::AudioProcessorValueTreeState::Listener,
                         public juce::Label::Listener
{
public:
    RackRotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState* parameters,
                      const juce::String& parameterID, const juce::String& title, const juce::String& suffix,
                      int decimals, float labelHeightRatio = 0.1f);
    RackRotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState& parameters,
                      const juce::String& parameterID, const juce::String& title, const juce::String& suffix,
                      int decimals, float labelHeightRatio = 0.1f);
    ~RackRotarySlider() override;

    // The value with `decimals` places (the shortest form for 0) and the suffix.
    juce::String valueText (float value) const;

    // Shows `text` in place of the value until called with an empty text;
    // the value shown then is the current one.
    void showInsteadOfValue (const juce::String& text);

    // Where the title and the value sit under the knob in a tall control
    // `width` x `height`: below the knob's square, each `heightRatio` of the
    // height, edges rounded to the nearest pixel (halves to even).
    struct LabelPlaces
    {
        juce::Rectangle<int> title, value;
    };
    static LabelPlaces labelPlaces (float width, float height, float heightRatio);

    void resized() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Typed entry: the text read as a value in the knob's unit (see
    // ValueParser), clamped to the parameter's range, written when it
    // differs from the current value; the text is rewritten when it was no
    // value (the parameter is left alone), when the value was already set or
    // when the parameter's range snapped it.
    void labelTextChanged (juce::Label* label) override;

private:
    juce::AudioProcessorValueTreeState* parameters;

public:
    RotarySlider knob;
    ParamLabel titleLabel;
    ParamLabel valueLabel;

private:
    juce::String parameterID;
    juce::String title;
    juce::String suffix;
    int decimals;
    float labelHeightRatio;
    bool entryFromKeyboard = false;
    juce::String shownInstead;
    juce::RangedAudioParameter* parameter = nullptr;
    ParameterFollower follower { [this] (float v) {
        if (shownInstead.isEmpty())
            valueLabel.setText (valueText (v), juce::dontSendNotification);
    } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackRotarySlider)
};
