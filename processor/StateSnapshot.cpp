#include "processor/StateSnapshot.h"

StateSnapshot::StateSnapshot (juce::ValueTree& liveState) : live (liveState)
{
    retake();
    live.addListener (this);
}

StateSnapshot::~StateSnapshot() { live.removeListener (this); }

juce::ValueTree StateSnapshot::copy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return taken.createCopy();
}

void StateSnapshot::retake()
{
    auto fresh = live.createCopy();
    const std::lock_guard<std::mutex> guard (lock);
    std::swap (taken, fresh);
    // The tree replaced is let go of after the lock, by `fresh`.
}

// A parameter's value written into its child changes nothing that a save
// takes from the copy: the value comes from the parameter itself.
void StateSnapshot::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType ("PARAM") && tree.getParent() == live)
        return;
    retake();
}
