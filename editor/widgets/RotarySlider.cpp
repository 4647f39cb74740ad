/*
 * Wraps a SliderNoModifier knob that a SliderParameterAttachment binds to one parameter; the
 * knob's keyboard changes are bracketed by the parameter's change gestures. With a null state or
 * an unknown ID the knob is shown but left unbound. The destructor clears the keyboard callbacks
 * and the attachment before the knob member goes.
 */
#include "editor/widgets/RotarySlider.h"

RotarySlider::RotarySlider (juce::Component& ownerEditor, juce::AudioProcessorValueTreeState* state,
                            const juce::String& id, float startAngle, float endAngle)
    : parameters (state), knob (ownerEditor), editor (ownerEditor), parameterID (id)
{
    knob.setRotaryParameters (startAngle, endAngle, true);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (knob);

    // Without a state the knob keeps its angles and style but gets no binding or title.
    if (parameters == nullptr)
        return;
    if (auto* parameter = parameters->getParameter (parameterID))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, parameters->undoManager);
        // Keyboard changes from KnobKeyboard open and close their own gesture on the parameter
        // through these callbacks.
        knob.keyboard.onChangeStart = [parameter] { parameter->beginChangeGesture(); };
        knob.keyboard.onChangeEnd = [parameter] { parameter->endChangeGesture(); };
        // The parameter's name, cut to 64 characters, titles both the knob and this component.
        const auto name = parameter->getName (64);
        knob.setTitle (name);
        setTitle (name);
    }
}

RotarySlider::RotarySlider (juce::Component& ownerEditor, juce::AudioProcessorValueTreeState& state,
                            const juce::String& id, float startAngle, float endAngle)
    : RotarySlider (ownerEditor, &state, id, startAngle, endAngle)
{
}

RotarySlider::~RotarySlider()
{
    // The binding goes before the slider it serves.
    knob.keyboard.onChangeStart = nullptr;
    knob.keyboard.onChangeEnd = nullptr;
    attachment.reset();
}

void RotarySlider::resized()
{
    // An 80 x 100 component gets an 80 x 80 knob at the top left.
    const auto side = juce::jmin (getWidth(), getHeight());
    knob.setBounds (0, 0, side, side);
}
