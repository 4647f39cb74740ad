#pragma once

#include "editor/lookandfeel/ImageSet.h"

// A bitmap button whose on look is blended over its off look by `level`
// (0: off alone, 1: on fully over it), used for the blinking tempo light and
// the tap foot switch. It writes nothing; its owner listens to its clicks.
class InterpolatedButton : public juce::Button
{
public:
    explicit InterpolatedButton (const juce::String& name);

    void setImages (const ImageSet& off, const ImageSet& on);

    // Blend level, clamped to 0..1; repaints when it changes.
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    bool isHover() const noexcept { return hover; }
    bool isPressed() const noexcept { return pressed; }

    void buttonStateChanged() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ImageSet offImages, onImages;
    float level = 0.0f;
    bool hover = false, pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterpolatedButton)
};
