#include "editor/widgets/SliderNoModifier.h"

SliderNoModifier::SliderNoModifier (juce::Component& ownerEditor) : editor (ownerEditor)
{
    setWantsKeyboardFocus (true);
    // No key swaps the drag into velocity mode: Ctrl is a reset on click.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

void SliderNoModifier::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    editor.modifierKeysChanged (modifiers);
}

bool SliderNoModifier::keyPressed (const juce::KeyPress& key)
{
    return keyboard.keyPressed (key) || juce::Slider::keyPressed (key);
}

void SliderNoModifier::mouseDown (const juce::MouseEvent& e)
{
    showFocusRing (false);
    lastPointer = dragPointer = e.position;
    resetOnRelease = (e.mods.isCtrlDown() || e.mods.isCommandDown()) && ! e.mods.isAltDown() && ! e.mods.isPopupMenu();
    juce::Slider::mouseDown (e);
}

void SliderNoModifier::mouseDrag (const juce::MouseEvent& e)
{
    // The drag follows the pointer's moves, each scaled on its own, so
    // pressing or letting go of Shift midway makes no jump.
    dragPointer += (e.position - lastPointer) * (e.mods.isShiftDown() ? fineScale : 1.0f);
    lastPointer = e.position;
    juce::Slider::mouseDrag (e.withNewPosition (dragPointer));
}

void SliderNoModifier::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e.withNewPosition (dragPointer));
    if (resetOnRelease && ! e.mouseWasDraggedSinceMouseDown())
        juce::Slider::mouseDoubleClick (e); // the default, as one change gesture
    resetOnRelease = false;
}

void SliderNoModifier::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto turn = wheel;
    if (e.mods.isShiftDown())
    {
        turn.deltaX *= fineScale;
        turn.deltaY *= fineScale;
    }
    juce::Slider::mouseWheelMove (e, turn);
}

void SliderNoModifier::focusGained (FocusChangeType cause)
{
    showFocusRing (cause != focusChangedByMouseClick);
    juce::Slider::focusGained (cause);
}

void SliderNoModifier::focusLost (FocusChangeType cause)
{
    showFocusRing (false);
    juce::Slider::focusLost (cause);
}

void SliderNoModifier::showFocusRing (bool shouldShow)
{
    if (focusRing == shouldShow)
        return;
    focusRing = shouldShow;
    repaint();
}

void SliderNoModifier::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
    if (! focusRing)
        return;

    // A red ring inside the knob's square, light-edged to stand out on the
    // dark panels as on the light one.
    const auto side = (float) juce::jmin (getWidth(), getHeight());
    const auto thickness = juce::jmax (2.0f, 0.04f * side);
    const auto ring = juce::Rectangle<float> (side, side).reduced (thickness);
    g.setColour (juce::Colour (0xFFDBDBDB));
    g.drawEllipse (ring, thickness + 2.0f);
    g.setColour (juce::Colour (0xFFB61F24));
    g.drawEllipse (ring, thickness);
}
