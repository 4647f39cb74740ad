#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A static picture: a drawable or an image, drawn fitted into the component
// with its proportions kept and centred. Decorative; it takes no clicks.
class Glyph : public juce::Component
{
public:
    enum class Mode
    {
        drawable,
        image
    };

    explicit Glyph (const juce::String& name = {});

    // Either call also chooses what the glyph shows.
    void setDrawable (std::shared_ptr<const juce::Drawable> newDrawable);
    void setImage (const juce::Image& newImage);

    Mode getMode() const noexcept { return mode; }

    void paint (juce::Graphics&) override;

private:
    Mode mode = Mode::image;
    std::shared_ptr<const juce::Drawable> drawable;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Glyph)
};
