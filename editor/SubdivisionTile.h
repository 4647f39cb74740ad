#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/ParameterFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The tempo-sync time control: the note symbol of the current "subdivision",
// below it the note value as a fraction ("1/8 DOTTED") and below that the
// value line the editor writes (the delay time the note value gives), placed
// as a knob's title and value. The editor opens the subdivision menu when the
// symbol is clicked.
class SubdivisionTile : public juce::Component,
                        private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numSubdivisions = 15;

    explicit SubdivisionTile (juce::AudioProcessorValueTreeState& state);
    ~SubdivisionTile() override;

    // Shows subdivision k (0..14), the same in every state of the button.
    // The button writes nothing: choosing is the menu's.
    void setKey (int k);
    int getKey() const noexcept { return key; }

    juce::Button& getButton() noexcept { return tileButton; }
    juce::Label& getCaption() noexcept { return tileCaption; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }

    // The line under the note value: the delay time in use, or for a moment
    // the tapped tempo.
    void setValueText (const juce::String& text) { valueLabel.setText (text, juce::dontSendNotification); }

    // Entries 0..14 are the plain looks of the note values, 15..29 their
    // selected looks (which the menu's buttons use).
    const std::array<DrawableSet, 2 * numSubdivisions>& getIcons() const noexcept { return subdivisionIcons; }

    void resized() override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    std::array<DrawableSet, 2 * numSubdivisions> subdivisionIcons;
    DrawableSwitch tileButton;
    juce::Label tileCaption;
    juce::Label valueLabel;
    juce::AudioProcessorValueTreeState& parameters;
    const juce::String parameterId { "subdivision" };
    int key = 0;
    float iconScale = 0.7f;
    float labelHeightRatio = 0.1f; // of the tile's height, as a knob's labels
    ParameterFollower follower { [this] (float value) { setKey ((int) value); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubdivisionTile)
};
