#pragma once

#include "editor/PresetSwitchLogic.h"
#include "editor/widgets/Glyph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The Pedal view's "PRESET / SAVE" foot switch and its four slot LEDs: the
// switch takes the presses (PresetSwitchLogic says what they do) and lights
// the LED of the lit slot, flickering or blinking it as the logic signals.
// The LEDs are the editor's (its layout places and hides them); the switch
// works with them hidden too.
class PresetFootSwitch : public juce::Component, private juce::Timer
{
public:
    using ClockSource = std::function<PresetSwitchLogic::Clock::time_point()>;

    PresetFootSwitch (PresetSwitchLogic::Actions actions, std::array<Glyph, 4>& leds);

    void setImages (const juce::Image& switchImage, const juce::Image& ledUnlit, const juce::Image& ledLit);
    // Tests run the switch on their own clock.
    void setClock (ClockSource source);
    // Shows the lit slot's LED as the logic has it now.
    void updateLeds();

    PresetSwitchLogic& getLogic() noexcept { return logic; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    PresetSwitchLogic logic;
    std::array<Glyph, 4>& leds;
    juce::Image image, unlit, lit;
    std::array<int, 4> shown { -1, -1, -1, -1 };
    ClockSource clock;
};
