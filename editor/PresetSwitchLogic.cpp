/*
 * Keeps the switch's timing. press records the start, update stores once the hold reaches
 * longPress (at most once per press), and release either ends a press that already stored or steps
 * to the next slot. A store signal lasts 75 ms times 8 (600 ms) and a nothing-stored one 200 ms
 * times 4 (800 ms), both from signalledAt; meanwhile ledOn alternates the lit slot's LED.
 */
#include "editor/PresetSwitchLogic.h"

namespace
{
using namespace std::chrono_literals;

// A store flickers the LED off and on four times, quickly; a click with
// nothing stored blinks it off twice, slowly.
constexpr auto storedStep = 75ms;
constexpr int storedSteps = 8;
constexpr auto nothingStep = 200ms;
constexpr int nothingSteps = 4;
} // namespace

PresetSwitchLogic::PresetSwitchLogic (Actions a) : actions (std::move (a)) {}

void PresetSwitchLogic::press (Clock::time_point now)
{
    held = true;
    storedThisPress = false;
    pressedAt = now;
}

void PresetSwitchLogic::update (Clock::time_point now)
{
    if (! held || storedThisPress || now - pressedAt < longPress)
        return;

    storedThisPress = true;
    auto slots = actions.slots();
    slots.store (actions.current());
    signal = Signal::stored;
    signalledAt = now;
}

void PresetSwitchLogic::release (Clock::time_point now)
{
    if (! held)
        return;

    // Running update first makes a release at or after longPress count as a store even when no
    // timer tick came in between.
    update (now);
    held = false;
    if (storedThisPress)
        return;

    auto slots = actions.slots();
    if (const auto step = slots.next())
    {
        signal = Signal::none;
        if (step->settings.has_value())
            actions.recall (*step->settings);
        return;
    }
    signal = Signal::nothingStored;
    signalledAt = now;
}

bool PresetSwitchLogic::isSignalling (Clock::time_point now) const
{
    const auto elapsed = now - signalledAt;
    switch (signal)
    {
        case Signal::stored: return elapsed < storedStep * storedSteps;
        case Signal::nothingStored: return elapsed < nothingStep * nothingSteps;
        case Signal::none: break;
    }
    return false;
}

bool PresetSwitchLogic::ledOn (int slot, Clock::time_point now) const
{
    if (slot != actions.slots().active())
        return false;
    if (! isSignalling (now))
        return true;

    // Off on the even steps of the signal, on on the odd ones.
    const auto step = signal == Signal::stored ? storedStep : nothingStep;
    // Example: 160 ms into a store signal, 160 / 75 is 2, even, so the LED is off; at 230 ms the
    // step is 3 and it is on.
    return ((now - signalledAt) / step) % 2 == 1;
}
