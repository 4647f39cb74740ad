/*
 * Fills a combo box with items numbered from 1. When the parameter exists, a
 * ComboBoxParameterAttachment takes over selection and writes, using the set's undo manager. A
 * null set or an unknown ID leaves the box with its items but unbound.
 */
#include "editor/widgets/RackComboBox.h"

RackComboBox::RackComboBox (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                            const juce::StringArray& items, const juce::String& name)
    : juce::ComboBox (name)
{
    addItemList (items, 1);

    if (parameters == nullptr)
        return;
    if (auto* parameter = parameters->getParameter (parameterID))
    {
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *this, parameters->undoManager);
        // The accessibility title is the parameter's name, cut to 64 characters.
        setTitle (parameter->getName (64));
    }
}

RackComboBox::RackComboBox (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID,
                            const juce::StringArray& items, const juce::String& name)
    : RackComboBox (&parameters, parameterID, items, name)
{
}

RackComboBox::~RackComboBox()
{
    // The attachment is released before the combo box itself is torn down.
    attachment.reset();
}
