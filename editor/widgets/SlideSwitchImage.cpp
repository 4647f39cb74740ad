/*
 * An ImageButton slide switch: clicks write the next position through a SwitchBinding, whose
 * callback stores the value in `current` and reapplies the images. Unlike the vector form it keeps
 * the last value, so resized can apply the images once the button has a size, and it sets no
 * toggle state. setImages stores the three sets and shows the bound value.
 */
#include "editor/widgets/SlideSwitchImage.h"

#include "editor/widgets/SwitchTitle.h"

SlideSwitchImage::SlideSwitchImage (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                                    int numPositions, const juce::String& name)
    : juce::ImageButton (name),
      positions (numPositions),
      binding (parameters, parameterID, [this] (float v) { setState ((int) v); })
{
    setUp();
}

SlideSwitchImage::SlideSwitchImage (juce::ValueTree* tree, const juce::Identifier& property, int numPositions,
                                    const juce::String& name)
    : juce::ImageButton (name),
      positions (numPositions),
      binding (tree, property, [this] (float v) { setState ((int) v); })
{
    setUp();
}

SlideSwitchImage::~SlideSwitchImage()
{
    removeListener (this);
}

void SlideSwitchImage::setUp()
{
    addListener (this);
    const auto title = switchTitle (binding.getParameter(), 0, false);
    setTitle (title.isNotEmpty() ? title : getName());
}

void SlideSwitchImage::setImages (const ImageSet& first, const ImageSet& middle, const ImageSet& last)
{
    firstSet = first;
    middleSet = middle;
    lastSet = last;
    setState (binding.current());
}

void SlideSwitchImage::setState (int state)
{
    // The value is kept even when it cannot be shown yet, so a later resize can apply it.
    current = state;
    applyImages();
}

void SlideSwitchImage::resized()
{
    // The images are applied again here because applyImages does nothing while the button has no
    // size.
    applyImages();
}

void SlideSwitchImage::applyImages()
{
    using SlidePositions::Look;
    // Nothing is applied while the button has no size or no set holds images; the look keeps its
    // previous value, which is unchanged at first.
    if (getWidth() <= 0 || getHeight() <= 0 || (firstSet.isEmpty() && middleSet.isEmpty() && lastSet.isEmpty()))
        return;

    // A value outside the range leaves the last applied images; with start 1 and 3 positions, 1 is
    // first, 2 middle, 3 last and 4 unchanged.
    const auto newLook = SlidePositions::lookFor (current, binding.rangeStart(), positions);
    if (newLook == Look::unchanged)
        return;

    look = newLook;
    SlidePositions::pick (look, firstSet, middleSet, lastSet).applyTo (*this);
}

void SlideSwitchImage::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    // The next position comes from the bound value, not from `current`; the images update when the
    // binding calls back.
    binding.write (SlidePositions::next (binding.current(), binding.rangeStart(), positions));
}
