/*
 * A DrawableButton listens to its own clicks and writes the next position through a SwitchBinding,
 * which calls setState back when the bound value changes. setState maps the value to a first,
 * middle or last look with SlidePositions, applies that set's drawables and sets the toggle state.
 * Artwork appears once setDrawables is called, which shows the current position of the bound
 * value.
 */
#include "editor/widgets/SlideSwitch.h"

#include "editor/widgets/SwitchTitle.h"

SlideSwitch::SlideSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                          int numPositions, const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted),
      positions (numPositions),
      binding (parameters, parameterID, [this] (float v) { setState ((int) v); })
{
    setUp();
}

SlideSwitch::SlideSwitch (juce::ValueTree* tree, const juce::Identifier& property, int numPositions,
                          const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted),
      positions (numPositions),
      binding (tree, property, [this] (float v) { setState ((int) v); })
{
    setUp();
}

SlideSwitch::~SlideSwitch()
{
    removeListener (this);
}

void SlideSwitch::setUp()
{
    addListener (this);
    // The title comes from switchTitle on the bound parameter, falling back to the component name
    // when that title is empty.
    const auto title = switchTitle (binding.getParameter(), 0, false);
    setTitle (title.isNotEmpty() ? title : getName());
    setToggleable (true);
}

void SlideSwitch::setDrawables (const DrawableSet& first, const DrawableSet& middle, const DrawableSet& last)
{
    firstSet = first;
    middleSet = middle;
    lastSet = last;
    setState (binding.current());
}

void SlideSwitch::setState (int state)
{
    using SlidePositions::Look;
    const auto newLook = SlidePositions::lookFor (state, binding.rangeStart(), positions);
    // A value outside the range keeps the current look and toggle state; with start 0 and 2
    // positions, a value of 5 changes nothing.
    if (newLook == Look::unchanged)
        return;

    look = newLook;
    SlidePositions::pick (look, firstSet, middleSet, lastSet).applyTo (*this);
    // The toggle state is on for every look but the first, and is set without notification so no
    // click listener fires.
    setToggleState (look != Look::first, juce::dontSendNotification);
}

void SlideSwitch::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    // The click writes the next position instead of changing the look directly; the look follows
    // when the binding reports the change back. With start 0 and 2 positions, current 1 writes 0.
    binding.write (SlidePositions::next (binding.current(), binding.rangeStart(), positions));
}
