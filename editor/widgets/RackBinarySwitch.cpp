/*
 * Shows an integer parameter's bits as a row of image buttons. setState records the mask and gives
 * each button the on or off set for its bit. A click writes the mask with that button's bit
 * changed. setState runs from the binding's callback, from setImages and from resized; before
 * setImages, the sets applied are default-constructed ones.
 */
#include "editor/widgets/RackBinarySwitch.h"

#include "editor/widgets/BitMaskRow.h"
#include "editor/widgets/SwitchTitle.h"

RackBinarySwitch::RackBinarySwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                                    int numButtons, const juce::String& name, const juce::StringArray& buttonTitles)
    : juce::Component (name), binding (parameters, parameterID, [this] (float v) { setState ((int) v); })
{
    const auto title = switchTitle (binding.getParameter(), 0, false);
    setTitle (title);
    for (int i = 0; i < numButtons; ++i)
    {
        // Buttons are numbered from 1 in their names, so the name "Heads" gives "Heads 1" to
        // "Heads 4".
        auto* button = buttons.add (new juce::ImageButton (name + " " + juce::String (i + 1)));
        button->setTitle (i < buttonTitles.size() ? buttonTitles[i] : (title.isNotEmpty() ? title : name) + " head " + juce::String (i + 1));
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

RackBinarySwitch::~RackBinarySwitch()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void RackBinarySwitch::setImages (const ImageSet& off, const ImageSet& on)
{
    offImages = off;
    onImages = on;
    setState (binding.current());
}

bool RackBinarySwitch::isButtonOn (int index) const noexcept
{
    // Reads the mask last shown, not the bound value.
    return (shownMask & BitMaskRow::bitOf (index, buttons.size())) != 0;
}

void RackBinarySwitch::setState (int mask)
{
    shownMask = mask;
    for (int i = 0; i < buttons.size(); ++i)
        (isButtonOn (i) ? onImages : offImages).applyTo (*buttons[i]);
}

void RackBinarySwitch::resized()
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (BitMaskRow::buttonBounds (i, buttons.size(), (float) getWidth(), (float) getHeight()));
    // Re-applies the images once the buttons have their new bounds, using the bound value rather
    // than shownMask.
    setState (binding.current());
}

void RackBinarySwitch::buttonClicked (juce::Button* button)
{
    // indexOf gives -1 for a button that is not in the row, and that button is ignored.
    const auto index = buttons.indexOf (static_cast<juce::ImageButton*> (button));
    if (index < 0)
        return;
    // Built from the value read now, so the other bits keep their current state.
    binding.write (BitMaskRow::clicked (binding.current(), BitMaskRow::bitOf (index, buttons.size())));
}
