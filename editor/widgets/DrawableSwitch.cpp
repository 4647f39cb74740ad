/*
 * Button bound to a parameter through SwitchBinding: the binding's callback shows the on set
 * whenever the parameter equals this switch's value, and a click writes the value the binding's
 * click rule picks for radio or toggle mode. Nothing is shown until setDrawables gives both sets.
 */
#include "editor/widgets/DrawableSwitch.h"

#include "editor/widgets/SwitchTitle.h"

DrawableSwitch::DrawableSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                                int value, Mode switchMode, const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted),
      switchValue (value),
      mode (switchMode),
      binding (parameters, parameterID, [this] (float v) { show ((int) v == switchValue); })
{
    setToggleable (true);
    if (binding.isBound())
    {
        // Only a bound switch listens to its own clicks; an unbound one leaves them to its owner.
        addListener (this);
        setTitle (switchTitle (binding.getParameter(), switchValue, mode == Radio));
    }
    else
    {
        setTitle (name);
    }
}

DrawableSwitch::~DrawableSwitch()
{
    removeListener (this);
}

void DrawableSwitch::setDrawables (const DrawableSet& off, const DrawableSet& onSet)
{
    offDrawables = off;
    onDrawables = onSet;
    // Shows the current state at once instead of waiting for the next parameter change.
    show (binding.isBound() ? binding.current() == switchValue : switchValue == 0);
}

void DrawableSwitch::show (bool showOn)
{
    on = showOn;
    (on ? onDrawables : offDrawables).applyTo (*this);
    // No notification, so showing a state never reaches buttonClicked.
    setToggleState (on, juce::dontSendNotification);
}

void DrawableSwitch::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    binding.write (SwitchBinding::clickTarget (mode == Toggle, binding.current(), switchValue));
}
