/*
 * Binds a bitmap button to one value of a parameter. The binding's callback feeds follow, which
 * records the value in current and re-applies the on or off image set. A click writes the value
 * chosen for the mode back through the binding. No images are applied until setImages runs.
 */
#include "editor/widgets/ImageSwitch.h"

#include "editor/widgets/SwitchTitle.h"

ImageSwitch::ImageSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                          int value, Mode switchMode, const juce::String& name)
    : juce::ImageButton (name),
      switchValue (value),
      mode (switchMode),
      binding (parameters, parameterID, [this] (float v) { follow (v); })
{
    // Only a bound switch listens to its own clicks and takes its accessibility title from the
    // parameter; an unbound one is titled by its name.
    if (binding.isBound())
    {
        addListener (this);
        setTitle (switchTitle (binding.getParameter(), switchValue, mode == Radio));
    }
    else
    {
        setTitle (name);
    }
}

ImageSwitch::~ImageSwitch()
{
    removeListener (this);
}

void ImageSwitch::setImages (const ImageSet& off, const ImageSet& on)
{
    ImageSet {}.applyTo (*this);
    juce::ImageCache::releaseUnusedImages();
    offImages = off;
    onImages = on;
    // Reads the value now, since follow may not have run yet.
    current = binding.current();
    resizeImages();
}

void ImageSwitch::resizeImages()
{
    // The framework's image button would show its pressed image while its
    // toggle state is on, so the on state lives only in `current`.
    (isOn() ? onImages : offImages).applyTo (*this);
}

void ImageSwitch::resized()
{
    resizeImages();
}

void ImageSwitch::follow (float value)
{
    current = (int) value;
    resizeImages();
}

void ImageSwitch::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;
    // The target depends on the mode and on the value read at click time, not on the last value
    // seen by follow.
    binding.write (SwitchBinding::clickTarget (mode == Toggle, binding.current(), switchValue));
}
