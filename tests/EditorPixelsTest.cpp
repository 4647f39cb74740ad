/*
 * Renders the editor to an image and compares pixels with its resized background or with an
 * earlier render. render snapshots the whole component with its children at scale 1. brightness
 * reads perceived brightness at a point, and differentChannels gives the largest difference among
 * red, green and blue, so a comparison can allow a few levels.
 */
#include "EditorTestSupport.h"
#include "editor/ArtworkResources.h"
#include "editor/ResizedImage.h"

#include <gtest/gtest.h>

namespace
{
juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

float brightness (const juce::Image& image, juce::Point<int> at)
{
    return image.getPixelAt (at.x, at.y).getPerceivedBrightness();
}

// Alpha is ignored. For example, (10, 20, 30) against (12, 20, 27) gives 3.
int differentChannels (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

TEST (EditorPixels, BothViewsDrawTheirBackgroundAtTheWindowSize)
{
    struct ViewCase
    {
        ViewTheme view;
        int resource;
        const char* keyText;
        juce::Point<int> uncovered; // a point no control covers
    };
    const ViewCase cases[] {
        { ViewTheme::Pedal, 14, "PedalBackground", { 400, 640 } },
        { ViewTheme::Rack, 17, "RackBackground", { 640, 160 } },
    };

    for (const auto& c : cases)
    {
        OpenEditor open (c.view);
        auto& editor = *open.editor;
        const auto picture = render (editor);
        ASSERT_EQ (picture.getWidth(), editor.getWidth());

        const auto background = getResizedImage (resizedImageKey (juce::String (c.keyText) + juce::String (editor.getWidth())),
                                                 ArtworkResources::loadImage (c.resource), editor.getWidth(), editor.getHeight());
        ASSERT_TRUE (background.isValid());
        // At a point no control covers, the drawn window may differ from the resized background by
        // at most 2 levels per channel.
        EXPECT_LE (differentChannels (picture.getPixelAt (c.uncovered.x, c.uncovered.y), background.getPixelAt (c.uncovered.x, c.uncovered.y)), 2);
    }
}

TEST (EditorPixels, OverlaysDimTheWindowAndTheHoverShadeSparesTheGroup)
{
    OpenEditor open;
    auto& editor = *open.editor;
    const juce::Point<int> corner { 700, 640 };
    const auto plain = render (editor);

    // The subdivision menu veils everything at about half opacity.
    editor.getSubdivisionMenu().setVisible (true);
    const auto veiled = render (editor);
    // With the menu shown, the corner's brightness must be half the plain value, within 0.05.
    EXPECT_NEAR (brightness (veiled, corner), brightness (plain, corner) * 0.5f, 0.05f);
    editor.getSubdivisionMenu().setVisible (false);

    // The hover shade dims the window but not the unfolded group.
    auto& modulation = editor.getControlGroup (3);
    // The event names rack slider 3's inner knob as its source, though it is delivered to the
    // editor.
    editor.mouseEnter (mouseEventAt (editor.getRackSlider (3).knob.knob));
    const auto shaded = render (editor);
    EXPECT_LT (brightness (shaded, corner), brightness (plain, corner) - 0.05f);
    auto& modDepthKnob = editor.getRackSlider (3).knob.knob;
    const auto knobCentre = editor.getLocalArea (&modDepthKnob, modDepthKnob.getLocalBounds()).getCentre();
    // The knob's centre, converted into editor coordinates, must fall inside group 3. It then has
    // to match the plain render within 2 levels while the rest of the window is darker.
    ASSERT_TRUE (modulation.getBounds().contains (knobCentre));
    EXPECT_LE (differentChannels (shaded.getPixelAt (knobCentre.x, knobCentre.y), plain.getPixelAt (knobCentre.x, knobCentre.y)), 2)
        << "the knob above the shade is not dimmed";
}
