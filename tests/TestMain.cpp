#include "SuiteDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>

// The suite runs on its own virtual X server, started before JUCE connects to
// one; JUCE's message manager and GUI singletons must exist for the processor,
// the hosted bundle and any editor rendering.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    std::optional<SuiteDisplay> display;
    if (! GTEST_FLAG_GET (list_tests))
    {
        display.emplace();
        if (! display->isRunning())
        {
            std::cerr << "nebulon_tests: the tests run on a virtual X server of their own, which did not start.\n"
                      << display->whyNotRunning() << "\n"
                      << "Xvfb is in the Debian package xvfb (scripts/setup-packages.sh installs it).\n";
            return 1;
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
