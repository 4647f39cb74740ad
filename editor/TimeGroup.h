#pragma once

#include "editor/widgets/MultiComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The editor's time group under a held pointer. Grabbing the delay knob
// leaves tempo sync, and leaving sync puts the knob first in the group; done
// at once, the knob would move under the pointer that holds it, and the
// slider would read the move as a drag (a 1 pixel drag from a synced 375 ms
// landed near 32 ms). So while the delay knob is held the group keeps its
// controls where they are, and a new filling waits until the knob has been
// let go and the group has folded; the drag continues from the value the
// knob had when it was grabbed.
class TimeGroup : private juce::Slider::Listener,
                  private juce::ComponentListener
{
public:
    // `leaveTempoSync` runs when the delay knob is grabbed, `letGo` when it
    // is let go.
    TimeGroup (MultiComponent& group, juce::Slider& delayKnob, std::function<void()> leaveTempoSync,
               std::function<void()> letGo = nullptr);
    ~TimeGroup() override;

    // Fills the group with `members` now or, while the knob is held, later.
    void fill (const std::vector<juce::Component*>& members);

    bool isHeld() const noexcept { return held; }
    bool isFillPending() const noexcept { return pending.has_value(); }

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fillWhenFree();

    MultiComponent& group;
    juce::Slider& knob;
    std::function<void()> grabbed, released;
    std::optional<std::vector<juce::Component*>> pending;
    bool held = false;
    bool waitForFold = false;

    JUCE_DECLARE_NON_COPYABLE (TimeGroup)
};
