#include "editor/widgets/Glyph.h"

#include "editor/lookandfeel/ArtworkDrawing.h"

// Shows one picture chosen by whichever setter ran last; the other artwork is kept but not drawn.
Glyph::Glyph (const juce::String& name) : juce::Component (name)
{
    // Takes no clicks, for itself or children, and stays out of accessibility.
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

void Glyph::setDrawable (std::shared_ptr<const juce::Drawable> newDrawable)
{
    drawable = std::move (newDrawable);
    mode = Mode::drawable;
    repaint();
}

void Glyph::setImage (const juce::Image& newImage)
{
    image = newImage;
    mode = Mode::image;
    repaint();
}

void Glyph::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (mode == Mode::drawable)
    {
        // A null drawable paints nothing; image mode passes the image on even when invalid.
        if (drawable != nullptr)
            ArtworkDrawing::drawFitted (g, *drawable, area);
    }
    else
    {
        ArtworkDrawing::drawFitted (g, image, area);
    }
}
