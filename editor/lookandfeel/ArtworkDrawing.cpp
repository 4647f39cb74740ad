/*
 * Places drawables and images into rectangles. designArea picks the frame a drawable is measured
 * by, drawScaled and drawFitted map that frame onto a target, and drawOverlayPanel paints the
 * overlays' dimmed backdrop and panel.
 */
#include "editor/lookandfeel/ArtworkDrawing.h"

namespace ArtworkDrawing
{

juce::Rectangle<float> designArea (const juce::Drawable& drawable)
{
    // A composite with a non-empty content area uses it, which keeps the view box's margins; any
    // other drawable uses the bounds of what it draws.
    if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (! composite->getContentArea().isEmpty())
            return composite->getContentArea();
    return drawable.getDrawableBounds();
}

void drawScaled (juce::Graphics& g, const juce::Drawable& drawable, juce::Point<float> topLeft, float scale,
                 float opacity)
{
    const auto area = designArea (drawable);
    // The design origin moves to 0,0, then scales, then moves to topLeft. With the area at
    // (10,10), a scale of 2 and topLeft (5,5), design point (10,10) lands at (5,5) and (20,10)
    // lands at (25,5).
    drawable.draw (g, opacity,
                   juce::AffineTransform::translation (-area.getX(), -area.getY())
                       .scaled (scale)
                       .translated (topLeft));
}

void drawFitted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area)
{
    const auto design = designArea (drawable);
    // An empty design or target draws nothing rather than fitting into a degenerate rectangle.
    if (design.isEmpty() || area.isEmpty())
        return;
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (design, area);
    drawable.draw (g, 1.0f, transform);
}

void drawFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;
    // A 200×100 image in a 100×100 area gets scale 0.5, size 100×50 and a vertical offset of 25.
    const auto scale = juce::jmin (area.getWidth() / (float) image.getWidth(),
                                   area.getHeight() / (float) image.getHeight());
    const auto w = (float) image.getWidth() * scale, h = (float) image.getHeight() * scale;
    const auto x = area.getX() + (area.getWidth() - w) / 2, y = area.getY() + (area.getHeight() - h) / 2;
    // Saving the state keeps the resampling-quality change from reaching the caller's later
    // drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale).translated (x, y));
}

void drawOverlayPanel (juce::Graphics& g, juce::Rectangle<float> panel, float corner, float line)
{
    g.fillAll (juce::Colour (0x7F000000));
    g.setColour (juce::Colour (0xD0000000));
    g.fillRoundedRectangle (panel, corner);
    g.setColour (juce::Colour (0xFFDBDBDB));
    // The stroke is centred on its path, so insetting by half the line width keeps the outline
    // inside the panel.
    g.drawRoundedRectangle (panel.reduced (line / 2.0f), corner, line);
}

}  // namespace ArtworkDrawing
