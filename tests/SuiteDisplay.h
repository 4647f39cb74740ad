#pragma once

#include <string>
#include <sys/types.h>

// The suite's own X server: a virtual one (Xvfb) on a free display, started
// before JUCE looks for one. Every test that opens a window, in this process
// or in a program it starts, uses it through DISPLAY, so nothing depends on
// the display the environment names or on whatever runs at :0 (where JUCE
// connects when none is named). The server goes when this object does, or
// with the process if it dies.
class SuiteDisplay
{
public:
    SuiteDisplay();
    ~SuiteDisplay();

    SuiteDisplay (const SuiteDisplay&) = delete;
    SuiteDisplay& operator= (const SuiteDisplay&) = delete;

    bool isRunning() const { return server > 0; }
    // ":N" while running; otherwise why the server could not start.
    const std::string& name() const { return displayName; }
    const std::string& whyNotRunning() const { return failure; }

private:
    enum class Attempt
    {
        started,
        displayUnusable, // taken, or the server failed there: the next display may do
        cannotRun,
    };
    Attempt startOn (int display);

    pid_t server = -1;
    std::string displayName, failure;
};
