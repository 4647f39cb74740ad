/*
 * Turns key presses into moves of a slider. The key's travel is added to the slider's position as
 * a proportion of its length, clamped to the ends, and written back synchronously. Each move sits
 * between the owner's onChangeStart and onChangeEnd callbacks. Return goes to openValueEntry when
 * it is set, and keys that are not handled return false so they pass on.
 */
#include "editor/widgets/KnobKeyboard.h"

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
    // Searched in order; any key code absent here gives 0, which keyPressed takes as not handled.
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
} // namespace

KnobKeyboard::KnobKeyboard (juce::Slider& knob) : slider (knob) {}

bool KnobKeyboard::keyPressed (const juce::KeyPress& key)
{
    // Shortcuts with any modifier are left to other handlers.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Without a value entry the Return key is not consumed.
        if (openValueEntry == nullptr)
            return false;
        openValueEntry();
        return true;
    }

    const auto travel = travelFor (key);
    if (travel == 0.0)
        return false;

    if (onChangeStart != nullptr)
        onChangeStart();

    const auto before = slider.getValue();
    // Example: a range of 0 to 10 at 5 is proportion 0.5; Up makes it 0.51, which is value 5.1.
    // Home adds -1, which clamps to 0.
    slider.setValue (slider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (before) + travel)),
                     juce::sendNotificationSync);

    // A coarse parameter (a model number) still moves by one step.
    const auto interval = slider.getInterval();
    // The slider snaps to its interval, so a small move can land on the old value (range 1 to 11
    // in steps of 1, where 1 % of travel is 0.1); one whole interval is then applied, and the
    // slider keeps the result within its range.
    if (slider.getValue() == before && interval > 0.0)
        slider.setValue (before + (travel > 0.0 ? interval : -interval), juce::sendNotificationSync);

    // Both writes fall inside one start/end pair, so together they make one gesture.
    if (onChangeEnd != nullptr)
        onChangeEnd();
    return true;
}
