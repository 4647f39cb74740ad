#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/ParameterFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The tempo-sync time control: the note symbol of the current "subdivision"
// with the caption "RATIO" below it. The editor opens the subdivision menu
// when the symbol is clicked.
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

    // Entries 0..14 are the plain looks of the note values, 15..29 their
    // selected looks (which the menu's buttons use).
    const std::array<DrawableSet, 2 * numSubdivisions>& getIcons() const noexcept { return subdivisionIcons; }

    void resized() override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    std::array<DrawableSet, 2 * numSubdivisions> subdivisionIcons;
    DrawableSwitch tileButton;
    juce::Label tileCaption { {}, "RATIO" };
    juce::AudioProcessorValueTreeState& parameters;
    const juce::String parameterId { "subdivision" };
    int key = 0;
    float iconScale = 0.7f;
    float captionScale = 0.285f;
    ParameterFollower follower { [this] (float value) { setKey ((int) value); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubdivisionTile)
};
