/*
 * Shows an integer parameter's bits as a row of text buttons. The constructor and the binding's
 * callback both call showMask, which lights each button whose bit is set. A click writes the mask
 * with that button's bit changed. Bit positions and button bounds both come from BitMaskRow, given
 * the button's index and the number of buttons. The buttons are owned here and laid out in
 * resized.
 */
#include "editor/widgets/RackBinaryLabel.h"

#include "editor/widgets/BitMaskRow.h"
#include "editor/widgets/SwitchTitle.h"

RackBinaryLabel::RackBinaryLabel (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                                  const juce::StringArray& texts, const juce::String& name, const juce::StringArray& buttonTitles)
    : juce::Component (name), binding (parameters, parameterID, [this] (float v) { showMask ((int) v); })
{
    const auto title = switchTitle (binding.getParameter(), 0, false);
    setTitle (title);
    for (const auto& text : texts)
    {
        auto* button = buttons.add (new RackTextButton (text));
        const auto i = buttons.size() - 1;
        // Without a title of its own, a button uses the group title, or the name if that is empty;
        // title "Heads" and text "2" give "Heads head 2".
        button->setTitle (i < buttonTitles.size() ? buttonTitles[i] : (title.isNotEmpty() ? title : name) + " head " + text);
        // Marked toggleable because showMask keeps its toggle state in step with its bit.
        button->setToggleable (true);
        button->addListener (this);
        addAndMakeVisible (button);
    }
    // Shows the current value at construction, before any callback arrives.
    showMask (binding.current());
}

RackBinaryLabel::~RackBinaryLabel()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void RackBinaryLabel::setColours (juce::Colour normal, juce::Colour hover)
{
    for (auto* button : buttons)
        button->setColours (normal, hover);
}

void RackBinaryLabel::setFont (const juce::Font& normal, const juce::Font& hover, const juce::Font& lit)
{
    for (auto* button : buttons)
        button->setFont (normal, hover, lit);
}

void RackBinaryLabel::showMask (int mask)
{
    for (int i = 0; i < buttons.size(); ++i)
    {
        const auto on = (mask & BitMaskRow::bitOf (i, buttons.size())) != 0;
        buttons[i]->setLit (on);
        // dontSendNotification keeps this from reaching buttonClicked and writing back.
        buttons[i]->setToggleState (on, juce::dontSendNotification);
    }
}

void RackBinaryLabel::resized()
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (BitMaskRow::buttonBounds (i, buttons.size(), (float) getWidth(), (float) getHeight()));
}

void RackBinaryLabel::buttonClicked (juce::Button* button)
{
    // indexOf gives -1 for a button that is not in the row, and that button is ignored.
    const auto index = buttons.indexOf (static_cast<RackTextButton*> (button));
    if (index < 0)
        return;
    // The new mask is built from the value read now, so the other bits keep their current state.
    binding.write (BitMaskRow::clicked (binding.current(), BitMaskRow::bitOf (index, buttons.size())));
}
