#pragma once

#include "editor/lookandfeel/RackLookAndFeel.h"

// The model list: a rounded box with its text centred and a small triangle at
// its left end that points right while the list is closed and down while it
// is open; the list is a translucent panel of centred item texts.
class ComboBoxLookAndFeel : public RackLookAndFeel
{
public:
    ComboBoxLookAndFeel() = default;

    float textHeightRatio = 0.45f;
    bool drawArrow = true;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
};
