#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the editor's look-and-feels: the framework's dark scheme with one
// font for text buttons, pop-up menus and combo boxes.
class RackLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RackLookAndFeel();

    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

protected:
    // Draws `text` fitted into `area` on one line without squeezing it.
    static void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                juce::Justification justification);

    // Draws the label's text in this look-and-feel's label colour with the
    // label's font at `heightRatio` of the label's height, fitted on one line;
    // nothing while the label is being edited.
    void drawLabelText (juce::Graphics&, juce::Label&, float heightRatio);

    // Draws a knob bitmap and its pointer overlay, each fetched from the image
    // cache at exactly `diameter` pixels wide (keys `knobKey` and `overlayKey`
    // followed by the diameter), the body upright with its top left corner at
    // `topLeft`, the overlay there too but turned clockwise by `angle` about
    // `centre`. Nothing is drawn at a diameter under one pixel.
    static void drawKnobImages (juce::Graphics& g, const juce::Image& knob, const juce::Image& overlay,
                                const juce::String& knobKey, const juce::String& overlayKey, float diameter,
                                juce::Point<float> topLeft, float angle, juce::Point<float> centre);

private:
    juce::Font font { 14.0f };
};
