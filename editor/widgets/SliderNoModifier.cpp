#include "editor/widgets/SliderNoModifier.h"

SliderNoModifier::SliderNoModifier (juce::Component& ownerEditor) : editor (ownerEditor)
{
    setWantsKeyboardFocus (true);
}

void SliderNoModifier::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    editor.modifierKeysChanged (modifiers);
}

namespace
{

// Travel of one key press, as a proportion of the whole travel; 0 for keys
// that are not ours.
double travelFor (const juce::KeyPress& key)
{
    struct Step
    {
        int keyCode;
        double travel;
    };
    static const Step steps[] = {
        { juce::KeyPress::upKey, 0.01 },      { juce::KeyPress::rightKey, 0.01 },
        { juce::KeyPress::downKey, -0.01 },   { juce::KeyPress::leftKey, -0.01 },
        { juce::KeyPress::pageUpKey, 0.1 },   { juce::KeyPress::pageDownKey, -0.1 },
        { juce::KeyPress::endKey, 1.0 },      { juce::KeyPress::homeKey, -1.0 },
    };
    for (const auto& s : steps)
        if (key.getKeyCode() == s.keyCode)
            return s.travel;
    return 0.0;
}

}  // namespace

bool SliderNoModifier::keyPressed (const juce::KeyPress& key)
{
    const auto travel = key.getModifiers().isAnyModifierKeyDown() ? 0.0 : travelFor (key);
    if (travel == 0.0)
        return juce::Slider::keyPressed (key);

    if (onKeyboardChangeStart != nullptr)
        onKeyboardChangeStart();

    const auto before = getValue();
    setValue (proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (before) + travel)),
              juce::sendNotificationSync);

    // A coarse parameter (a model number) still moves by one step.
    const auto interval = getInterval();
    if (getValue() == before && interval > 0.0)
        setValue (before + (travel > 0.0 ? interval : -interval), juce::sendNotificationSync);

    if (onKeyboardChangeEnd != nullptr)
        onKeyboardChangeEnd();
    return true;
}
