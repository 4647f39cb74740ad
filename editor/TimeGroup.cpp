#include "editor/TimeGroup.h"

TimeGroup::TimeGroup (MultiComponent& timeGroup, juce::Slider& delayKnob, std::function<void()> leaveTempoSync,
                      std::function<void()> letGo)
    : group (timeGroup), knob (delayKnob), grabbed (std::move (leaveTempoSync)), released (std::move (letGo))
{
    knob.addListener (this);
    // Folding changes the group's height.
    group.addComponentListener (this);
}

TimeGroup::~TimeGroup()
{
    group.removeComponentListener (this);
    knob.removeListener (this);
}

void TimeGroup::fill (const std::vector<juce::Component*>& members)
{
    pending = members;
    waitForFold = held;
    fillWhenFree();
}

void TimeGroup::sliderDragStarted (juce::Slider*)
{
    held = true;
    if (grabbed != nullptr)
        grabbed();
}

void TimeGroup::sliderDragEnded (juce::Slider*)
{
    held = false;
    if (released != nullptr)
        released();
    fillWhenFree();
}

void TimeGroup::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fillWhenFree();
}

void TimeGroup::fillWhenFree()
{
    // A filling that waited for a hold also waits for the group to fold: the
    // pointer that let go of the knob is still over it.
    if (! pending.has_value() || held || (waitForFold && group.isExpanded()))
        return;

    const auto members = std::move (*pending);
    pending.reset();
    waitForFold = false;
    group.setComponents (members);
}
