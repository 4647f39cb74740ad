/*
 * Draws the combo box as a rounded frame with a small triangle, centres its label across the whole
 * box, and paints the popup list. Every size scales with the box or row height, and the text
 * height is textHeightRatio of that height.
 */
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"

namespace
{
// Sine of 60 degrees: the height of an equilateral triangle with side 1.
constexpr double sin60 = 0.866025403784439;
}

void ComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    // At h = 40 the corner radius is 8 and the stroke is 2.
    const auto radius = (float) (0.2 * h);
    const auto thickness = (float) (0.05 * h);
    // The frame is inset by half the stroke so the outline stays inside the box; jmax keeps its
    // size from going negative in tiny boxes.
    const juce::Rectangle<float> frame (thickness / 2, thickness / 2, juce::jmax (0.0f, w - thickness),
                                        juce::jmax (0.0f, h - thickness));

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (frame, radius);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (frame, radius, thickness);

    if (! drawArrow)
        return;

    // The triangle's side is a third of the height, and side is its height; at h = 30, a = 10 and
    // side ≈ 8.66.
    const auto a = (float) (0.333 * h);
    const auto side = (float) (sin60 * a);
    juce::Path arrow;
    if (box.isPopupActive())
    {
        // Open: the base spans x = a to 2a and the apex lies side below it, centred vertically, so
        // it points down.
        const auto m = (h - side) / 2;
        arrow.addTriangle (a, m, 2 * a, m, 1.5f * a, m + side);
    }
    else
    {
        const auto m = (h - a) / 2;
        // Closed: a vertical base a tall at x = a, with the apex side to the right, so it points
        // right.
        arrow.addTriangle (a, m, a, m + a, a + side, m + a / 2);
    }
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, so its text centres on the box and not on the space beside
    // the triangle.
    label.setBounds (box.getLocalBounds());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
}

void ComboBoxLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The shared label drawing gets this look's textHeightRatio.
    drawLabelText (g, label, textHeightRatio);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Ticked items share the highlighted look, so the current choice stands out while the list is
    // open.
    if (isHighlighted || isTicked)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (findColour (juce::PopupMenu::textColourId));
    }

    // The item text height follows the row height: a 40 pixel row gives 18 at the default ratio.
    g.setFont (getFont().withHeight ((float) area.getHeight() * textHeightRatio));
    drawFittedLine (g, text, area, juce::Justification::centred);
}
