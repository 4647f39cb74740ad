/*
 * Connects a switch to either an APVTS parameter or a value-tree property and reports its changes
 * through a follower callback. Only one source is bound. A null state, empty ID, unknown
 * parameter, null tree or invalid property leaves the binding inert: current and rangeStart return
 * 0 and write does nothing. Parameter writes go through writeAsEdit only when the value differs;
 * tree writes set the property without an undo manager.
 */
#include "editor/widgets/SwitchBinding.h"

#include "editor/widgets/EditorWrite.h"

SwitchBinding::SwitchBinding (juce::AudioProcessorValueTreeState* s, const juce::String& id, Callback onChange)
    : follower (std::move (onChange))
{
    if (s == nullptr || id.isEmpty())
        return;
    parameter = s->getParameter (id);
    if (parameter == nullptr)
        return;
    state = s;
    parameterID = id;
    state->addParameterListener (parameterID, this);
}

SwitchBinding::SwitchBinding (juce::ValueTree* t, const juce::Identifier& p, Callback onChange)
    : follower (std::move (onChange))
{
    if (t == nullptr || ! p.isValid())
        return;
    // A copy of the handle refers to the same tree and carries our listener.
    tree = *t;
    property = p;
    tree.addListener (this);
}

SwitchBinding::~SwitchBinding()
{
    // Waits for a notification in progress on another thread, so none can
    // reach the follower after this.
    if (state != nullptr)
        state->removeParameterListener (parameterID, this);
    tree.removeListener (this);
}

int SwitchBinding::current() const
{
    // The normalised value is converted into the parameter's range and rounded; 0.5 on a range of
    // 0 to 2 gives 1.
    if (parameter != nullptr)
        return juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    if (isTree())
        return (int) tree.getProperty (property);
    return 0;
}

int SwitchBinding::rangeStart() const
{
    // The start of the parameter's range, truncated to int; a tree property always starts at 0.
    return parameter != nullptr ? (int) parameter->getNormalisableRange().start : 0;
}

void SwitchBinding::write (int target)
{
    if (parameter != nullptr)
    {
        // Writes that would not change the value are skipped, so no edit is made for them.
        if (target != current())
            writeAsEdit (*parameter, (float) target);
    }
    else if (isTree())
    {
        tree.setProperty (property, target, nullptr);
    }
}

// As a toggle, a click on a nonzero value goes to 0 and otherwise to switchValue: current 2 with
// switchValue 1 gives 0, and current 0 gives 1. Without toggle it always goes to switchValue.
int SwitchBinding::clickTarget (bool toggle, int currentValue, int switchValue) noexcept
{
    if (! toggle)
        return switchValue;
    return currentValue != 0 ? 0 : switchValue;
}

void SwitchBinding::parameterChanged (const juce::String&, float newValue)
{
    follower.follow (newValue);
}

void SwitchBinding::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty)
{
    // Changes to other properties or other trees are ignored; the property is read as an int
    // before it is passed on as a float.
    if (changedTree == tree && changedProperty == property)
        follower.follow ((float) (int) tree.getProperty (property));
}
