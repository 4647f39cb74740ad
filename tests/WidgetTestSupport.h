#pragma once

// Shared fixture of the widget tests: the real processor's parameters, a
// stand-in editor, clicks through the message loop, a count of what reaches
// the host, and headless rendering into pixels.

#include "MessageLoop.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>

// Counts the parameter changes and change gestures the processor reports to
// its host.
struct HostNotifications : juce::AudioProcessorListener
{
    std::atomic<int> count { 0 }, gestureBegins { 0 }, gestureEnds { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

class WidgetTest : public ::testing::Test
{
protected:
    WidgetTest()
    {
        // Text drawn in tests and in the gallery uses the installed DejaVu
        // family, whatever the system's default font is.
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("DejaVu Sans");
        processor.addListener (&host);
    }
    ~WidgetTest() override { processor.removeListener (&host); }

    juce::AudioProcessorValueTreeState* state() { return &processor.getParameters(); }

    void set (const char* id, float value)
    {
        auto* p = processor.getParameters().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }

    // Clicks the button as a user does (the click arrives through the
    // message loop) and waits until its listeners have run.
    static void click (juce::Button& button)
    {
        struct Counter : juce::Button::Listener
        {
            bool clicked = false;
            void buttonClicked (juce::Button*) override { clicked = true; }
        } counter;
        button.addListener (&counter);
        button.triggerClick();
        const auto done = runMessageLoopUntil ([&] { return counter.clicked; });
        button.removeListener (&counter);
        ASSERT_TRUE (done) << "the click never arrived";
    }

    NebulonAudioProcessor processor;
    HostNotifications host;
    juce::Component editor;  // receives the knobs' modifier keys
};

// Renders the component headless, as it would appear on screen.
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// True when the pixel is close to the colour in every channel.
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Number of pixels of the image close to the colour.
inline int countNear (const juce::Image& image, juce::Colour colour, int tolerance = 24)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}
