#pragma once

#include "processor/PresetSlots.h"

#include <chrono>
#include <functional>

// What the Pedal's "PRESET / SAVE" foot switch does, as on a hardware
// pedal's memory. A press let go within a second is a click: it lights the
// next slot (PresetSlots::next) and recalls its settings, or, when no slot
// holds any, only blinks the lit LED. A press held for a second stores the current
// settings into the lit slot at that moment, while still held (the LED
// flickers to confirm); letting go afterwards does nothing more.
class PresetSwitchLogic
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds longPress { 1000 };

    struct Actions
    {
        std::function<PresetSlots()> slots;      // the slots of the plug-in's state
        std::function<Preset()> current;         // the settings a long press stores
        std::function<void (const Preset&)> recall;
    };

    explicit PresetSwitchLogic (Actions actions);

    void press (Clock::time_point now);
    // Called while the switch is held (a timer): stores once the press has
    // lasted `longPress`.
    void update (Clock::time_point now);
    void release (Clock::time_point now);

    bool isHeld() const noexcept { return held; }
    // Whether a slot's LED is lit at `now`: the lit slot steadily, except
    // while it confirms a store or answers a click with nothing to recall.
    bool ledOn (int slot, Clock::time_point now) const;
    // True while an LED flickers or blinks.
    bool isSignalling (Clock::time_point now) const;

private:
    enum class Signal
    {
        none,
        stored,
        nothingStored
    };

    Actions actions;
    bool held = false;
    bool storedThisPress = false;
    Clock::time_point pressedAt {};
    Signal signal = Signal::none;
    Clock::time_point signalledAt {};
};
