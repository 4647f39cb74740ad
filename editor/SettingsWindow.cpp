/*
 * Builds the settings overlay: label and slide-switch rows bound to the editor's theme and to the
 * "trails" parameter, a version label, a help button and a hidden support address. Folded, the
 * component fills closedBounds, the symbol's slot set by the editor; unfolded, it covers the whole
 * parent and lays out a left panel sized from panelScale of its width. setUnfolded and resized
 * share layoutPending, so layOut runs once per change whether or not setBounds triggers resized.
 * Every click also lets the parent re-run its own layout.
 */
#include "editor/SettingsWindow.h"

#include "editor/EditorLayout.h"
#include "editor/SupportMail.h"
#include "editor/lookandfeel/ArtworkDrawing.h"
#include "editor/lookandfeel/RackDrawables.h"

namespace
{
const juce::Colour rowTextColour { 0xFFDBDBDB };
const juce::Colour rowHoverColour { 0xFFB61F24 };

void styleText (LabelSwitch& label, const juce::Font& font)
{
    label.setColours (rowTextColour, rowHoverColour);
    label.setFont (font, font, font);
}
} // namespace

SettingsWindow::SettingsWindow (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& editorTree, const juce::Identifier& themeId,
                                const juce::Font& font, juce::LookAndFeel& labelLookAndFeel)
    : openSupportMail (SupportMail::open),
      settingsToggle (nullptr, {}, 1, DrawableSwitch::Mode::Toggle, "SettingsToggle"),
      settingsBackdrop (nullptr, {}, 1, DrawableSwitch::Mode::Toggle, "SettingsBackdrop"),
      versionLabel ("Version", "v" JucePlugin_VersionString),
      helpButton (nullptr, {}, 1, LabelSwitch::Mode::Toggle, "Help", juce::Justification::centredRight)
{
    // Each row's label and switch bind to the same property: first the theme in editorTree, then
    // "trails". Rows pair by index, so both vectors must grow together; the constructor, layOut
    // and setUnfolded all index them in step.
    settingsLabels.push_back (std::make_unique<LabelSwitch> (&editorTree, themeId, 1, LabelSwitch::Mode::Toggle, "UI: Rack / Pedal", juce::Justification::centredLeft));
    settingsSwitches.push_back (std::make_unique<SlideSwitch> (&editorTree, themeId, 2, "ThemeSwitch"));
    settingsLabels.push_back (std::make_unique<LabelSwitch> (&parameters, "trails", 1, LabelSwitch::Mode::Toggle, "Trails: Off / On", juce::Justification::centredLeft));
    settingsSwitches.push_back (std::make_unique<SlideSwitch> (&parameters, "trails", 2, "TrailsSwitch"));

    const auto first = RackDrawables::createDrawables (RackDrawables::pedalSyncFirst);
    const auto middle = RackDrawables::createDrawables (RackDrawables::pedalSyncMiddle);
    const auto last = RackDrawables::createDrawables (RackDrawables::pedalSyncLast);
    for (auto& slide : settingsSwitches)
        slide->setDrawables (first, middle, last);
    for (auto& label : settingsLabels)
        styleText (*label, font);
    styleText (helpButton, font);

    versionLabel.setJustificationType (juce::Justification::centredRight);
    versionLabel.setFont (font);
    versionLabel.setLookAndFeel (&labelLookAndFeel);

    // Indexed by DrawablesColor, so the enum values 0 and 1 must stay the array positions.
    toggleDrawables[grey] = RackDrawables::createDrawables (RackDrawables::settingsIconGrey);
    toggleDrawables[light] = RackDrawables::createDrawables (RackDrawables::settingsIconLight);
    // drawablesColour starts as light, so the folded symbol is light until setInactiveDrawables
    // chooses otherwise.
    showToggle (drawablesColour);

    addAndMakeVisible (settingsToggle);
    addAndMakeVisible (settingsBackdrop);
    settingsToggle.addListener (this);
    settingsBackdrop.addListener (this);

    // Added hidden; setUnfolded shows them only while open.
    for (size_t row = 0; row < settingsLabels.size(); ++row)
    {
        addChildComponent (*settingsLabels[row]);
        addChildComponent (*settingsSwitches[row]);
    }
    addChildComponent (versionLabel);
    addChildComponent (helpButton);
    helpButton.addListener (this);

    // Read-only but selectable: Ctrl+C or the right-click menu copies it.
    supportAddress.setText (SupportMail::recipient, false);
    supportAddress.setReadOnly (true);
    supportAddress.setCaretVisible (false);
    supportAddress.setJustification (juce::Justification::centredRight);
    supportAddress.setFont (font);
    supportAddress.setTitle ("Support address");
    supportAddress.setColour (juce::TextEditor::textColourId, rowTextColour);
    supportAddress.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    supportAddress.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    supportAddress.setColour (juce::TextEditor::focusedOutlineColourId, rowTextColour.withAlpha (0.5f));
    supportAddress.setColour (juce::TextEditor::highlightColourId, rowHoverColour.withAlpha (0.6f));
    supportAddress.setColour (juce::TextEditor::highlightedTextColourId, rowTextColour);
    addChildComponent (supportAddress);
}

SettingsWindow::~SettingsWindow()
{
    // The look and feel is reset, so versionLabel keeps no pointer to labelLookAndFeel once this
    // window is gone.
    helpButton.removeListener (this);
    settingsBackdrop.removeListener (this);
    settingsToggle.removeListener (this);
    versionLabel.setLookAndFeel (nullptr);
}

void SettingsWindow::showToggle (DrawablesColor colour)
{
    // shownColour records the set on screen, which differs from drawablesColour while open.
    shownColour = colour;
    settingsToggle.setDrawables (toggleDrawables[(size_t) colour], toggleDrawables[(size_t) colour]);
}

void SettingsWindow::setInactiveDrawables (DrawablesColor colour)
{
    drawablesColour = colour;
    // While open, the symbol stays light; the new colour takes effect when setUnfolded folds it.
    if (! isOpen)
        showToggle (colour);
}

void SettingsWindow::resized()
{
    // This resize comes from this component's own setBounds, so it only lays out and does not take
    // the new size as closedBounds.
    if (layoutPending)
    {
        layoutPending = false;
        layOut();
        return;
    }

    // A new size from the editor: it is where the folded symbol belongs.
    closedBounds = getBoundsInParent();
    if (! isOpen)
    {
        layOut();
        return;
    }

    // Open, the overlay must keep covering the parent. setBounds re-enters resized with
    // layoutPending set. If the size is unchanged, there is no re-entry, and finishPendingLayout
    // lays out instead.
    layoutPending = true;
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    finishPendingLayout();
}

void SettingsWindow::finishPendingLayout()
{
    // setBounds calls resized only when the size changes.
    if (layoutPending)
    {
        layoutPending = false;
        layOut();
    }
}

void SettingsWindow::layOut()
{
    if (! isOpen)
    {
        settingsToggle.setBounds (0, 0, closedBounds.getWidth(), closedBounds.getHeight());
        return;
    }

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // m is the panel width in pixels and o a tenth of it, the row pitch. For a width of 900, m is
    // 299.7 and o 29.97, so the second row's label top is 0.19 * 299.7 + 0.25 * 29.97 + 29.97,
    // about 94.4.
    const auto m = (float) ((double) panelScale * (double) width);
    const auto o = 0.1f * m;

    // Open, the component's origin is the parent's, so closedBounds, held in parent coordinates,
    // keeps the symbol where it sat while folded.
    settingsToggle.setBounds (closedBounds);
    // The backdrop covers everything right of the panel, so a click there folds.
    settingsBackdrop.setBounds ((int) (panelScale * width), 0, (int) ((1.0f - panelScale) * width), (int) height);

    for (size_t row = 0; row < settingsLabels.size(); ++row)
    {
        const auto i = (float) row;
        settingsLabels[row]->setBounds (EditorLayout::roundEdges (0.045f * m, 0.19f * m + 0.25f * o + i * o, 0.73f * m, 0.5f * o));
        settingsSwitches[row]->setBounds (EditorLayout::roundEdges (0.775f * m, 0.19f * m + 0.1f * o + i * o, 0.18f * m, 0.8f * o));
    }
    versionLabel.setBounds (EditorLayout::roundEdges (0.77f * m, height - 0.75f * o, 0.2f * m, 0.5f * o));
    helpButton.setBounds (EditorLayout::roundEdges (0.77f * m, height - 1.75f * o, 0.2f * m, 0.5f * o));
    supportAddress.setBounds (EditorLayout::roundEdges (0.045f * m, height - 1.85f * o, 0.7f * m, 0.7f * o));
    // The text height follows the layout: half a row pitch.
    supportAddress.applyFontToAllText (supportAddress.getFont().withHeight (0.5f * o), true);
}

void SettingsWindow::paint (juce::Graphics& g)
{
    // Folded, only the symbol child draws.
    if (! isOpen)
        return;

    const auto width = (float) getWidth();
    const auto panel = juce::Rectangle<float> (0.0f, 0.0f, panelScale * width, (float) getHeight());
    const auto corner = 0.01f * width;
    const auto line = 0.002f * width;

    ArtworkDrawing::drawOverlayPanel (g, panel, corner, line);
}

void SettingsWindow::setUnfolded (bool shouldBeOpen)
{
    if (shouldBeOpen == isOpen)
        return;

    // Both flags change before setBounds, because the resized it may trigger must only lay out,
    // and layOut branches on isOpen.
    layoutPending = true;
    isOpen = shouldBeOpen;
    if (isOpen)
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
        showToggle (light);
    }
    else
    {
        // Back to the slot recorded from the editor's last resize.
        setBounds (closedBounds);
        showToggle (drawablesColour);
    }
    finishPendingLayout();

    for (size_t row = 0; row < settingsLabels.size(); ++row)
    {
        settingsLabels[row]->setVisible (isOpen);
        settingsSwitches[row]->setVisible (isOpen);
    }
    versionLabel.setVisible (isOpen);
    helpButton.setVisible (isOpen);
    // The address returns only if an earlier Help click showed it.
    supportAddress.setVisible (isOpen && addressShown);
    repaint();
}

void SettingsWindow::buttonClicked (juce::Button* button)
{
    if (button == &settingsToggle || button == &settingsBackdrop)
    {
        setUnfolded (! isOpen);
    }
    else if (button == &helpButton)
    {
        // A missing callback counts like a failed one, and the address is shown for copying.
        addressShown = openSupportMail == nullptr || ! openSupportMail();
        supportAddress.setVisible (isOpen && addressShown);
        if (addressShown)
        {
            supportAddress.selectAll();
            // Focus is taken only while the address is on screen, so the selection is ready for
            // Ctrl+C.
            if (supportAddress.isShowing())
                supportAddress.grabKeyboardFocus();
        }
    }

    if (auto* parent = getParentComponent())
        parent->resized();
}
