/*
 * Runs the Pedal's preset foot switch on a clock that tests can replace. Mouse presses go to
 * PresetSwitchLogic, and a 30 ms timer keeps calling its update while a press is held or an LED
 * signal runs, so a long press stores without further mouse events. updateLeds asks the logic
 * about each of the four slot LEDs and changes a Glyph's image only when its state differs from
 * the one kept in `shown`.
 */
#include "editor/PresetFootSwitch.h"

#include "editor/lookandfeel/ArtworkDrawing.h"

PresetFootSwitch::PresetFootSwitch (PresetSwitchLogic::Actions actions, std::array<Glyph, 4>& slotLeds)
    : logic (std::move (actions)), leds (slotLeds), clock ([] { return PresetSwitchLogic::Clock::now(); })
{
    setName ("PresetSwitch");
    setTitle ("Preset / Save");
    setDescription ("Click: the next preset slot. Hold for a second: store the settings in the lit slot.");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetFootSwitch::setImages (const juce::Image& switchImage, const juce::Image& ledUnlit, const juce::Image& ledLit)
{
    image = switchImage;
    unlit = ledUnlit;
    lit = ledLit;
    // -1 matches neither 0 nor 1, so the next updateLeds gives every LED the new artwork.
    shown.fill (-1);
    updateLeds();
    repaint();
}

void PresetFootSwitch::setClock (ClockSource source) { clock = std::move (source); }

void PresetFootSwitch::updateLeds()
{
    const auto now = clock();
    for (size_t i = 0; i < leds.size(); ++i)
    {
        const int on = logic.ledOn ((int) i, now) ? 1 : 0;
        if (shown[i] != on)
        {
            shown[i] = on;
            leds[i].setImage (on != 0 ? lit : unlit);
        }
    }
}

void PresetFootSwitch::paint (juce::Graphics& g)
{
    // Pressed, the switch sinks a little.
    const auto area = getLocalBounds().toFloat();
    // The sunken image is 4% of the width smaller on each side.
    ArtworkDrawing::drawFitted (g, image, logic.isHeld() ? area.reduced (area.getWidth() * 0.04f) : area);
}

void PresetFootSwitch::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
        return;
    logic.press (clock());
    repaint();
    // The timer keeps running after release until the hold and any signal are both over.
    startTimer (30);
}

void PresetFootSwitch::mouseUp (const juce::MouseEvent&)
{
    // A press that mouseDown ignored left the logic unheld, so its release is ignored too.
    if (! logic.isHeld())
        return;
    logic.release (clock());
    repaint();
    updateLeds();
}

void PresetFootSwitch::timerCallback()
{
    const auto now = clock();
    logic.update (now);
    updateLeds();
    if (! logic.isHeld() && ! logic.isSignalling (now))
        stopTimer();
}
