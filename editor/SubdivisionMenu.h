#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/DrawableSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The overlay that picks the note value of tempo sync: a panel titled
// "SUBDIVISION" over a dimmed window, with the 15 note values as a grid of
// 5 columns and 3 rows (plain, dotted, triplet). A choice writes
// "subdivision" and keeps the menu open; the close button or a click
// anywhere outside the note buttons hides it.
class SubdivisionMenu : public juce::Component,
                        private juce::Button::Listener
{
public:
    static constexpr int numSubdivisions = 15;

    // `icons` holds the plain looks of the 15 note values, then their
    // selected looks.
    SubdivisionMenu (juce::AudioProcessorValueTreeState& state, const std::array<DrawableSet, 2 * numSubdivisions>& icons);
    ~SubdivisionMenu() override;

    // Panel width as a fraction of the overlay's width.
    void setPanelScale (float scale);
    float getPanelScale() const noexcept { return panelScale; }

    void setTitleLookAndFeel (juce::LookAndFeel* look);

    DrawableSwitch& getNoteButton (int i) noexcept { return *noteButtons[(size_t) i]; }
    juce::Button& getBackdrop() noexcept { return backdropButton; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Label& getTitle() noexcept { return menuTitle; }

    // The panel, in the overlay's coordinates.
    juce::Rectangle<float> getPanel() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    std::array<std::unique_ptr<DrawableSwitch>, numSubdivisions> noteButtons;
    DrawableSwitch backdropButton;
    DrawableSwitch closeButton;
    juce::Label menuTitle { {}, "SUBDIVISION" };
    float panelScale = 0.3192194f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubdivisionMenu)
};
