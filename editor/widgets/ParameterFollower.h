#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Hands parameter values to a widget on the message thread. A value reported
// on the message thread is applied at once; one reported on another thread
// (automation, the audio thread) is kept and applied by a posted update, the
// newest value winning when several arrive before the message loop runs.
// The posted update belongs to this object: destroying it (with its widget)
// cancels the update, so a widget destroyed in the meantime is never touched.
// Posting reuses one pre-allocated message and allocates nothing.
class ParameterFollower : private juce::AsyncUpdater
{
public:
    explicit ParameterFollower (std::function<void (float)> applyValue);
    ~ParameterFollower() override;

    void follow (float value);

private:
    void handleAsyncUpdate() override;

    std::function<void (float)> apply;
    std::atomic<float> pending { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (ParameterFollower)
};
