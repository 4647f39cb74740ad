/*
 * Keeps the current preset as a child tree of the parameter state: set replaces the child's kind,
 * name and its one preset block, and the readers parse them back on every call. kind() reports
 * none unless the stored kind text is known and the block still parses, so name() and isModified
 * also treat a damaged child as no preset.
 */
#include "processor/CurrentPreset.h"

#include <cmath>

namespace
{
const juce::Identifier kindProperty ("kind");
const juce::Identifier nameProperty ("name");
// Indexed by Kind; kind() searches from 1, so the entry of none is never matched.
constexpr const char* kindNames[] { "", "factory", "user", "slot" };
} // namespace

CurrentPreset::CurrentPreset (juce::ValueTree parameterState) : state (std::move (parameterState)) {}

void CurrentPreset::set (Kind kind, const juce::String& name, const Preset& settings)
{
    auto tree = state.getOrCreateChildWithName (treeType, nullptr);
    // Clearing first leaves exactly one preset block for settings() to find.
    tree.removeAllChildren (nullptr);
    tree.setProperty (kindProperty, kindNames[(int) kind], nullptr);
    tree.setProperty (nameProperty, name, nullptr);
    tree.appendChild (juce::ValueTree::fromXml (*PresetBlock::toXml (settings)), nullptr);
}

CurrentPreset::Kind CurrentPreset::kind() const
{
    const auto tree = state.getChildWithName (treeType);
    const auto text = tree[kindProperty].toString();
    for (int i = 1; i < (int) std::size (kindNames); ++i)
        if (text == kindNames[i])
            return settings().has_value() ? (Kind) i : Kind::none;
    return Kind::none;
}

juce::String CurrentPreset::name() const
{
    return kind() == Kind::none ? juce::String() : state.getChildWithName (treeType)[nameProperty].toString();
}

std::optional<Preset> CurrentPreset::settings() const
{
    const auto block = state.getChildWithName (treeType).getChildWithName (PresetBlock::rootTag);
    if (! block.isValid())
        return std::nullopt;
    if (const auto xml = block.createXml())
        return PresetBlock::fromXml (*xml);
    return std::nullopt;
}

bool CurrentPreset::isModified (const Preset& now) const
{
    const auto preset = settings();
    if (! preset.has_value() || kind() == Kind::none)
        return false;

    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
    {
        const auto& definition = parameterDefinitions[i];
        // The tolerance scales with the parameter's range: for a range of 0 to 2000 it is 0.02.
        const auto tolerance = 1.0e-5 * (double) (definition.end - definition.start);
        if (std::abs ((double) now.values[i] - (double) preset->values[i]) > tolerance)
            return true;
    }
    return false;
}
