#pragma once

// The thread that serves the framework as its message thread for every LV2
// instance in the process, as a host's GUI thread would, and the look-up of
// a host's features.

#include <lv2/core/lv2.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace lv2plugin
{
// It runs while an instance lives.
class MessageThread final : private juce::Thread
{
public:
    MessageThread() : juce::Thread ("Nebulon LV2 messages")
    {
        startThread();
        started.wait (10000);
    }

    ~MessageThread() override
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stopThread (10000);
    }

    // Runs `function` on the message thread and waits for it.
    template <typename Function>
    void callAndWait (Function&& function)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] {
            function();
            done.signal();
        });
        done.wait();
    }

private:
    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    juce::WaitableEvent started;
};

struct SharedJuce
{
    juce::ScopedJuceInitialiser_GUI initialiser;
    MessageThread messageThread;
};

inline const LV2_Feature* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;
    return nullptr;
}
} // namespace lv2plugin
