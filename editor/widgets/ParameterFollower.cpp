#include "editor/widgets/ParameterFollower.h"

ParameterFollower::ParameterFollower (std::function<void (float)> applyValue) : apply (std::move (applyValue))
{
}

ParameterFollower::~ParameterFollower()
{
    cancelPendingUpdate();
}

void ParameterFollower::follow (float value)
{
    pending.store (value);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A value posted earlier from another thread is older than this one.
        cancelPendingUpdate();
        apply (value);
        return;
    }

    triggerAsyncUpdate();
}

void ParameterFollower::handleAsyncUpdate()
{
    apply (pending.load());
}
