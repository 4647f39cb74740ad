/*
 * Binds a text button to one value of a parameter, to a value-tree property, or to nothing. All
 * three constructors build the same kind of binding and finish in setUp. The binding's callback
 * feeds follow, which lights the button and mirrors that into its toggle state. Each click becomes
 * a write through the binding. setColours also re-reads the bound value, so a switch shows the
 * right lit state before any callback arrives.
 */
#include "editor/widgets/LabelSwitch.h"

#include "editor/widgets/SwitchTitle.h"

LabelSwitch::LabelSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int value,
                          Mode switchMode, const juce::String& caption, juce::Justification textJustification)
    : RackTextButton (caption),
      switchValue (value),
      mode (switchMode),
      binding (parameters, parameterID, [this] (float v) { follow (v); })
{
    setUp (textJustification);
}

LabelSwitch::LabelSwitch (juce::ValueTree* tree, const juce::Identifier& property, int value, Mode switchMode,
                          const juce::String& caption, juce::Justification textJustification)
    : RackTextButton (caption),
      switchValue (value),
      mode (switchMode),
      binding (tree, property, [this] (float v) { follow (v); })
{
    setUp (textJustification);
}

// Delegates with a null parameter set and an empty ID, which gives an unbound binding.
LabelSwitch::LabelSwitch (std::nullptr_t, const juce::String&, int value, Mode switchMode, const juce::String& caption,
                          juce::Justification textJustification)
    : LabelSwitch (static_cast<juce::AudioProcessorValueTreeState*> (nullptr), {}, value, switchMode, caption,
                   textJustification)
{
}

LabelSwitch::~LabelSwitch()
{
    removeListener (this);
}

void LabelSwitch::setUp (juce::Justification textJustification)
{
    setJustification (textJustification);
    // Only a bound switch is marked toggleable.
    setToggleable (binding.isBound());
    // The listener is added to bound and unbound switches alike; the destructor removes it.
    addListener (this);
}

void LabelSwitch::setColours (juce::Colour normal, juce::Colour hover)
{
    RackTextButton::setColours (normal, hover);
    setLit (switchValue == binding.current());
}

void LabelSwitch::follow (float value)
{
    setLit (switchValue == (int) value);
    // dontSendNotification keeps this update from counting as a click and writing back.
    setToggleState (lit, juce::dontSendNotification);
}

void LabelSwitch::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    // The target is worked out from the bound value read at click time, not from the lit state.
    binding.write (SwitchBinding::clickTarget (mode == Toggle, binding.current(), switchValue));
}
