#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pointer held on a control, as the framework delivers its events: the
// pointer stays at a place on `root` (the editor) until it is moved, and
// each event carries that place in the control's coordinates at the moment
// of the event, so a control that moves under the pointer sees it move.
struct HeldPointer
{
    juce::Component& root;
    juce::Component& target;
    juce::Point<float> at;
    juce::ModifierKeys modifiers; // may change between events, as keys are pressed
    juce::Point<float> downAt {};
    juce::Time downTime {};
    bool moved = false;

    HeldPointer (juce::Component& rootComponent, juce::Component& control, juce::ModifierKeys keys = {})
        : root (rootComponent), target (control),
          at (rootComponent.getLocalPoint (&control, control.getLocalBounds().getCentre().toFloat())), modifiers (keys)
    {
    }

    juce::MouseEvent event (juce::ModifierKeys buttons) const
    {
        const auto local = target.getLocalPoint (&root, at);
        return { juce::Desktop::getInstance().getMainMouseSource(), local, modifiers.withFlags (buttons.getRawFlags()),
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                 juce::Time::getCurrentTime(), downAt, downTime, 1, moved };
    }

    void press()
    {
        downAt = target.getLocalPoint (&root, at);
        downTime = juce::Time::getCurrentTime();
        target.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    }

    void moveBy (float dx, float dy)
    {
        at += juce::Point<float> (dx, dy);
        moved = true;
        target.mouseDrag (event (juce::ModifierKeys::leftButtonModifier));
    }

    void release() { target.mouseUp (event ({})); }

    // Where the control is on `root` now.
    juce::Rectangle<int> placeOfTarget() const { return root.getLocalArea (&target, target.getLocalBounds()); }
};
