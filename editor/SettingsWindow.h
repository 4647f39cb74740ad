#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/DrawableSwitch.h"
#include "editor/widgets/LabelSwitch.h"
#include "editor/widgets/SlideSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// A settings symbol in the editor's top left corner that unfolds into an
// overlay: a dark veil over the editor and, on the left, a panel with the
// view ("UI: Rack / Pedal") and "Trails: Off / On" rows, the version and a
// "Help" link that starts a support e-mail. The symbol again, or a click on
// the veil right of the panel, folds it.
class SettingsWindow : public juce::Component,
                       private juce::Button::Listener
{
public:
    // Which colour the symbol has while folded: grey over the Rack view's
    // panel, light over the Pedal view.
    enum DrawablesColor : int
    {
        grey = 0,
        light = 1
    };

    // `editorTree` holds the editor's view under `themeId`; `font` and
    // `labelLookAndFeel` are the editor's book font and light label look.
    SettingsWindow (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& editorTree, const juce::Identifier& themeId,
                    const juce::Font& font, juce::LookAndFeel& labelLookAndFeel);
    ~SettingsWindow() override;

    void setInactiveDrawables (DrawablesColor colour);

    // What a click on the symbol or the veil does: unfolds or folds.
    void setUnfolded (bool shouldBeOpen);
    bool isUnfolded() const noexcept { return isOpen; }
    float getPanelScale() const noexcept { return panelScale; }

    // What the "Help" button calls; tests put their own in place of the
    // desktop's mail program. When it returns false (no mail program), the
    // support address is shown beside the button, selected, to be copied.
    std::function<bool()> openSupportMail;

    DrawableSwitch& getToggle() noexcept { return settingsToggle; }
    DrawableSwitch& getBackdrop() noexcept { return settingsBackdrop; }
    LabelSwitch& getHelpButton() noexcept { return helpButton; }
    juce::TextEditor& getSupportAddress() noexcept { return supportAddress; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    LabelSwitch& getRowLabel (int row) noexcept { return *settingsLabels[(size_t) row]; }
    SlideSwitch& getRowSwitch (int row) noexcept { return *settingsSwitches[(size_t) row]; }
    const DrawableSet& getToggleDrawables (DrawablesColor colour) const noexcept { return toggleDrawables[(size_t) colour]; }
    const DrawableSet& getShownToggleDrawables() const noexcept { return toggleDrawables[(size_t) shownColour]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void showToggle (DrawablesColor colour);
    void layOut();
    void finishPendingLayout();

    std::vector<std::unique_ptr<SlideSwitch>> settingsSwitches;
    std::vector<std::unique_ptr<LabelSwitch>> settingsLabels;
    DrawableSwitch settingsToggle;
    DrawableSwitch settingsBackdrop;
    juce::Label versionLabel;
    LabelSwitch helpButton;
    juce::TextEditor supportAddress;
    bool addressShown = false;
    bool isOpen = false;
    bool layoutPending = false;
    std::array<DrawableSet, 2> toggleDrawables;
    juce::Rectangle<int> closedBounds;
    DrawablesColor drawablesColour = light;
    DrawablesColor shownColour = light;
    float panelScale = 0.333f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWindow)
};
