/*
 * Keeps a map from registered components to tip records and builds the tip text only when the
 * tooltip window asks for it. A record either names a parameter, whose current value is read from
 * the parameter state and formatted by its ID, or carries a fixed name. In both cases a one-line
 * description follows on a second line. The lookup climbs from the hovered component through its
 * parents, so the children of a registered control share its tip.
 */
#include "editor/EditorTooltips.h"

#include "processor/Effects.h"
#include "processor/Subdivisions.h"

EditorTooltips::EditorTooltips (juce::Component& editor, juce::AudioProcessorValueTreeState& state)
    : juce::TooltipWindow (&editor), parameters (state)
{
}

void EditorTooltips::add (juce::Component& control, const juce::String& parameterID)
{
    // The description is looked up once, at registration; registering the same control again
    // replaces its earlier tip.
    tips[&control] = { parameterID, {}, describe (parameterID) };
}

void EditorTooltips::add (juce::Component& control, const juce::String& name, const juce::String& description)
{
    tips[&control] = { {}, name, description };
}

juce::String EditorTooltips::describe (const juce::String& id)
{
    // An ID missing from this table gets an empty description, so its tip ends after the name and
    // value line and its newline.
    static const std::map<juce::String, juce::String> lines {
        { "program", "Chooses the delay model." },
        { "effectState", "Switches the delay on, or passes the sound through unchanged." },
        { "delayTime", "The time between the repeats." },
        { "feedback", "How much of each repeat comes back: more gives more repeats." },
        { "tone", "Darker or brighter repeats." },
        { "modDepth", "How far the modulation bends the delay time." },
        { "modRate", "How fast the modulation moves." },
        { "modRateSimple", "How fast the modulation moves." },
        { "modRateFlanger", "How fast the flanger sweeps." },
        { "modFeedback", "How strongly the flanger rings." },
        { "mix", "The balance of the repeats against the dry sound." },
        { "outputLevel", "The level of the sound leaving the delay." },
        { "tempoSync", "Sets the delay time from the host's tempo and the note value." },
        { "subdivision", "The note value the delay follows with tempo sync on." },
        { "multiheadMode", "Which tape heads play: each head repeats at its own distance." },
        { "nimbusMode", "The pattern of the Nimbus repeats." },
        { "trails", "Lets the repeats ring out when the delay is switched off." },
    };
    const auto found = lines.find (id);
    return found != lines.end() ? found->second : juce::String();
}

namespace
{
// A value as the knobs write it: whole milliseconds and percent, rates to a
// hundredth, levels to a tenth; switches as on or off, note values as
// fractions.
juce::String valueText (const juce::String& id, float value)
{
    if (id == "delayTime")
        return juce::String (juce::roundToInt (value)) + " ms";
    if (id == "modRate" || id == "modRateSimple" || id == "modRateFlanger")
        return juce::String (value, 2) + " Hz";
    if (id == "outputLevel")
        return juce::String (value, 1) + " dB";
    if (id == "feedback" || id == "tone" || id == "modDepth" || id == "modFeedback" || id == "mix")
        return juce::String (juce::roundToInt (value)) + "%";
    if (id == "effectState" || id == "tempoSync" || id == "trails")
        return value >= 0.5f ? "on" : "off";
    if (id == "subdivision")
        return subdivisionFraction (juce::roundToInt (value));
    // A program value from 1 to the number of display names picks a name, e.g. 3.0 picks the
    // third. Values outside that range fall through to the plain number below.
    if (id == "program" && value >= 1.0f && value <= (float) effectDisplayNames.size())
        return effectDisplayNames[(size_t) juce::roundToInt (value) - 1];
    // Any other ID shows its value rounded to a whole number.
    return juce::String (juce::roundToInt (value));
}
} // namespace

juce::String EditorTooltips::textFor (const juce::Component& component) const
{
    // The first registered component from the hovered one upwards wins, so a child registered on
    // its own overrides its parent.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        const auto found = tips.find (c);
        if (found == tips.end())
            continue;

        const auto& tip = found->second;
        if (tip.parameterID.isEmpty())
            return tip.name + "\n" + tip.description;

        auto* parameter = parameters.getParameter (tip.parameterID);
        // A tip that names an unknown parameter shows nothing, and the search stops here without
        // trying the parents.
        if (parameter == nullptr)
            return {};
        // getValue is normalised, so the value is mapped back to the parameter's own range before
        // formatting; the name is cut to at most 64 characters.
        return parameter->getName (64) + ": " + valueText (tip.parameterID, parameter->convertFrom0to1 (parameter->getValue())) + "\n"
               + tip.description;
    }
    return {};
}

juce::String EditorTooltips::getTipFor (juce::Component& component)
{
    // No tip while a button is held (a drag), as the framework's own.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};
    // The text is built on each request, so the shown value is the current one.
    return textFor (component);
}
