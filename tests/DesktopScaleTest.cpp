// The desktop's scale from the X resources, as the standalone application
// reads it.

#include "editor/DesktopScale.h"

#include <gtest/gtest.h>

TEST (DesktopScale, ReadsXftDpiOverTheUsual96)
{
    const std::pair<const char*, float> cases[] {
        { "Xft.dpi:\t192\n", 2.0f },
        { "Xft.antialias:\t1\nXft.dpi: 144\nXft.hinting:\t1\n", 1.5f },
        { "Xft.dpi:96", 1.0f },
        { "Xft.dpi:\t120.0\n", 1.25f },
        { "", 1.0f },
        { "Xcursor.size:\t48\n", 1.0f },
        { "Xft.dpi:\tlarge\n", 1.0f },
        { "Xft.dpi:\t-192\n", 1.0f },
        { "Xft.dpi:\t10\n", 1.0f },
        { "Xft.dpi:\t100000\n", 1.0f },
        { "NotXft.dpi:\t192\n", 1.0f },
    };
    for (const auto& [resources, scale] : cases)
        EXPECT_FLOAT_EQ (DesktopScale::fromResources (resources), scale) << resources;
}

#include "EditorTestSupport.h"
#include "editor/ResizedImage.h"

// At a scale of 2 (a 2x desktop, or a host's content scale) the window keeps
// its size in logical pixels and draws its photograph and knobs from copies
// at its size in device pixels, which land 1:1 on the device.
TEST (DesktopScale, AtTwiceTheDensityBitmapsAreDrawnAtDevicePixels)
{
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setScaleFactor (2.0f);
    ASSERT_EQ (editor.getWidth(), 800);

    juce::Image device (juce::Image::ARGB, 1600, 1336, true);
    {
        juce::Graphics g (device);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        editor.paintEntireComponent (g, true);
    }

    const auto background = juce::ImageCache::getFromHashCode (resizedImageKey ("PedalBackground1600"));
    ASSERT_TRUE (background.isValid());
    EXPECT_EQ (background.getWidth(), 1600);
    // A corner no control covers: the device pixels are the rescaled photograph's.
    for (const auto& at : { juce::Point<int> (3, 1330), juce::Point<int> (1590, 900), juce::Point<int> (20, 20) })
        EXPECT_EQ (device.getPixelAt (at.x, at.y), background.getPixelAt (at.x, at.y)) << at.toString();

    // The knobs too: the model knob, 136 logical pixels, from a 272-pixel copy.
    EXPECT_TRUE (juce::ImageCache::getFromHashCode (resizedImageKey ("PedalRotarySliderKnob272")).isValid());
    EXPECT_EQ ((int) open.sizeTree().getProperty ("pedalWidth"), 800);
}
