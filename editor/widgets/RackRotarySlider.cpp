/*
 * Combines a knob, a title label and an editable value label for one parameter. The value label
 * shows the parameter's value with its suffix. Text typed into it is parsed through ValueParser
 * and written with writeAsEdit, and showInsteadOfValue can put other text in place of the number.
 * Parameter changes may arrive on any thread and pass through follower. The parameter listener is
 * registered only when the parameter exists, and the destructor removes it and clears the
 * callbacks that capture this.
 */
#include "editor/widgets/RackRotarySlider.h"

#include "editor/widgets/EditorWrite.h"

#include "editor/ValueParser.h"
#include "editor/lookandfeel/NumberText.h"

#include <cmath>
#include <utility>

namespace
{
// The knob sweeps 300 degrees from 7π/6 to 17π/6, leaving a 60 degree gap centred at the bottom.
constexpr float startAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
constexpr float endAngle = juce::MathConstants<float>::pi * 17.0f / 6.0f;

// Nearest whole number, halves to even.
int nearest (float x)
{
    // Rounds in the current rounding mode, so 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (x);
}
}  // namespace

RackRotarySlider::RackRotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState* state,
                                    const juce::String& id, const juce::String& titleText,
                                    const juce::String& suffixText, int decimalPlaces, float heightRatio)
    : parameters (state),
      knob (editor, state, id, startAngle, endAngle),
      parameterID (id),
      title (titleText),
      suffix (suffixText),
      decimals (decimalPlaces),
      labelHeightRatio (heightRatio)
{
    // An unknown ID leaves parameter null; the widget then shows 0 and ignores typed values.
    if (parameters != nullptr)
        parameter = parameters->getParameter (parameterID);

    addAndMakeVisible (knob);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setAccessible (false);  // the knob carries the name
    addAndMakeVisible (titleLabel);

    // getValue is normalised, so the value is converted to the parameter's range before it is
    // shown.
    const auto current = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    valueLabel.setText (valueText (current), juce::dontSendNotification);
    valueLabel.setJustificationType (juce::Justification::centred);
    // A single click opens the entry, and losing focus keeps the typed text instead of discarding
    // it.
    valueLabel.setEditable (true, false, false);
    // One stop of the Tab key per knob: the knob, whose Return key opens
    // this entry; focus goes back to the knob when the entry closes.
    valueLabel.setWantsKeyboardFocus (false);
    knob.knob.keyboard.openValueEntry = [this] {
        // The flag tells onEditorHide to give focus back to the knob; an entry opened by a click
        // leaves focus where it is.
        entryFromKeyboard = true;
        valueLabel.showEditor();
    };
    valueLabel.onEditorHide = [this] {
        // std::exchange clears the flag in the same step, so the next entry starts unflagged; the
        // knob takes focus only while it is on screen.
        if (std::exchange (entryFromKeyboard, false) && knob.knob.isShowing())
            knob.knob.grabKeyboardFocus();
    };
    valueLabel.addListener (this);
    addAndMakeVisible (valueLabel);

    const auto name = parameter != nullptr ? parameter->getName (64) : title;
    setTitle (name);
    valueLabel.setTitle (name + " value");
    valueLabel.setDescription ("Click, or press Return on the knob, and type a value; Return to confirm, Escape to cancel");

    // Registered only when the parameter exists, matching the removal in the destructor.
    if (parameter != nullptr)
        parameters->addParameterListener (parameterID, this);
}

RackRotarySlider::RackRotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState& state,
                                    const juce::String& id, const juce::String& titleText,
                                    const juce::String& suffixText, int decimalPlaces, float heightRatio)
    : RackRotarySlider (editor, &state, id, titleText, suffixText, decimalPlaces, heightRatio)
{
}

RackRotarySlider::~RackRotarySlider()
{
    // Cleared before the members are destroyed, so neither callback can reach this object during
    // teardown.
    knob.knob.keyboard.openValueEntry = nullptr;
    valueLabel.onEditorHide = nullptr;
    if (parameter != nullptr)
        parameters->removeParameterListener (parameterID, this);
    valueLabel.removeListener (this);
}

juce::String RackRotarySlider::valueText (float value) const
{
    // A value of 2.5 with two decimals and the suffix " dB" gives "2.50 dB"; with no decimals,
    // shortestNumberText chooses the digits.
    const auto number = decimals > 0 ? juce::String (value, decimals) : shortestNumberText (value);
    return number + suffix;
}

void RackRotarySlider::showInsteadOfValue (const juce::String& text)
{
    // Repeating the same text leaves the label as it is. An empty text goes back to showing the
    // parameter's value.
    if (text == shownInstead)
        return;
    shownInstead = text;
    const auto current = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
    valueLabel.setText (text.isNotEmpty() ? text : valueText (current), juce::dontSendNotification);
}

RackRotarySlider::LabelPlaces RackRotarySlider::labelPlaces (float w, float h, float heightRatio)
{
    const auto labelHeight = heightRatio * h;
    const auto titleTop = (float) (0.73 * h);
    const auto valueTop = (float) (0.12 * h) + titleTop;
    // Each height is the difference of two rounded edges, so both edges of each label land on the
    // nearest pixel. With w 100, h 140 and ratio 0.1, the title sits at y 102 and the value at y
    // 119, each 14 high.
    return { { 0, nearest (titleTop), nearest (w), nearest (titleTop + labelHeight) - nearest (titleTop) },
             { 0, nearest (valueTop), nearest (w), nearest (valueTop + labelHeight) - nearest (valueTop) } };
}

void RackRotarySlider::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // A box no taller than it is wide holds only a square knob of its height; the labels keep
    // their previous bounds.
    if (h <= w)
    {
        knob.setBounds (0, 0, (int) h, (int) h);
        return;
    }

    // Otherwise the knob is a square as wide as the box at the top, with the labels below it.
    knob.setBounds (0, 0, (int) w, (int) w);
    const auto places = labelPlaces (w, h, labelHeightRatio);
    titleLabel.setBounds (places.title);
    valueLabel.setBounds (places.value);
}

void RackRotarySlider::parameterChanged (const juce::String&, float newValue)
{
    // May run off the message thread; follower applies the value on the message thread.
    follower.follow (newValue);
}

void RackRotarySlider::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel || parameter == nullptr)
        return;

    const auto before = parameter->convertFrom0to1 (parameter->getValue());
    // Parsed with the unit derived from the suffix; an empty result means the text is not a value.
    const auto typed = ValueParser::parse (label->getText(), ValueParser::unitOfSuffix (suffix));
    if (! typed.has_value())
    {
        // Not a value: nothing changes, the field shows the value again.
        valueLabel.setText (valueText (before), juce::dontSendNotification);
        return;
    }

    const auto range = parameter->getNormalisableRange();
    // Out-of-range values are clamped rather than refused, so 12 typed on a range of 0 to 10
    // becomes 10.
    const auto v = *typed <= (double) range.start ? range.start : (*typed >= (double) range.end ? range.end : (float) *typed);

    // An unchanged value writes nothing, but the field is rewritten in the knob's own format.
    if (v == before)
    {
        valueLabel.setText (valueText (before), juce::dontSendNotification);
        return;
    }

    // A value only approximately different from the stored one is not written.
    if (! juce::approximatelyEqual (v, before))
        writeAsEdit (*parameter, v);

    const auto after = parameter->convertFrom0to1 (parameter->getValue());
    // When the stored value differs from v, because it was not written or the parameter adjusted
    // it, the field shows the stored value.
    if (after != v)
        valueLabel.setText (valueText (after), juce::dontSendNotification);
}
