#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>

// A copy of the plug-in's state tree for saves made off the message thread.
// The message thread writes the tree (the editor's view and sizes, the preset
// slots, the current preset), and a tree must not be read on one thread while
// another writes it: a host that saves on a thread of its own (every LV2
// host, some VST3 hosts) reads this copy instead. It is taken again on the
// writing thread after every change but those of parameter values, which the
// parameters' own atomics hold.
class StateSnapshot : private juce::ValueTree::Listener
{
public:
    // Follows `liveState`, the processor's parameter state, from now on
    // (also when the tree is replaced); `liveState` must outlive this.
    explicit StateSnapshot (juce::ValueTree& liveState);
    ~StateSnapshot() override;

    // The tree as the last change left it, a copy of its own; any thread.
    juce::ValueTree copy() const;

private:
    void retake();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { retake(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { retake(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { retake(); }
    void valueTreeRedirected (juce::ValueTree&) override { retake(); }

    juce::ValueTree& live;
    mutable std::mutex lock;
    juce::ValueTree taken; // never changed once taken, only replaced
};
