#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The drawables of a button's three states. The drawables are shared: one set
// may be handed to several widgets, and buttons copy what they show.
struct DrawableSet
{
    std::shared_ptr<const juce::Drawable> normal, hover, pressed;

    bool isEmpty() const noexcept { return normal == nullptr && hover == nullptr && pressed == nullptr; }

    // Gives the button the set as its normal, hover and pressed drawables.
    void applyTo (juce::DrawableButton& button) const
    {
        button.setImages (normal.get(), hover.get(), pressed.get());
    }
};
