/*
 * Stores the pedal's slots in a presetSlots child of the parameter state: each held slot is a
 * preset-block tree carrying a slot property, and the lit slot is that child's active property.
 * Reads never create the child; store and setActive do. next walks round from the lit slot using
 * holds and preset.
 */
#include "processor/PresetSlots.h"

namespace
{
const juce::Identifier activeProperty ("active");
const juce::Identifier slotProperty ("slot");

// The slot number a property holds: a whole number 0..3, else -1.
int slotNumber (const juce::var& value)
{
    const auto text = value.toString().trim();
    // Only one digit passes, so "-1", "02" and "10" give -1; the count check below then limits
    // 0..9 to 0..3.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 1)
        return -1;
    const int number = text.getIntValue();
    return number < PresetSlots::count ? number : -1;
}
} // namespace

PresetSlots::PresetSlots (juce::ValueTree parameterState) : state (std::move (parameterState)) {}

juce::ValueTree PresetSlots::slotsTree() const { return state.getChildWithName (treeType); }

juce::ValueTree PresetSlots::createdSlotsTree() { return state.getOrCreateChildWithName (treeType, nullptr); }

juce::ValueTree PresetSlots::slotTree (int slot) const
{
    // The first child tagged with the slot wins; a missing slots child iterates as empty and gives
    // an invalid tree.
    for (const auto& child : slotsTree())
        if (child.hasType (PresetBlock::rootTag) && slotNumber (child[slotProperty]) == slot)
            return child;
    return {};
}

int PresetSlots::active() const
{
    const auto slots = slotsTree();
    const int number = slots.isValid() ? slotNumber (slots[activeProperty]) : 0;
    return number < 0 ? 0 : number;
}

bool PresetSlots::holds (int slot) const { return slotTree (slot).isValid(); }

bool PresetSlots::holdsAny() const
{
    for (int slot = 0; slot < count; ++slot)
        if (holds (slot))
            return true;
    return false;
}

std::optional<Preset> PresetSlots::preset (int slot) const
{
    const auto tree = slotTree (slot);
    if (! tree.isValid())
        return std::nullopt;
    if (const auto xml = tree.createXml())
        return PresetBlock::fromXml (*xml);
    return std::nullopt;
}

void PresetSlots::store (const Preset& current)
{
    const int slot = active();
    auto slots = createdSlotsTree();
    // Writes the lit slot back, so a missing or damaged active property becomes the slot stored
    // into.
    slots.setProperty (activeProperty, slot, nullptr);

    auto stored = juce::ValueTree::fromXml (*PresetBlock::toXml (current));
    stored.setProperty (slotProperty, slot, nullptr);

    const auto old = slotTree (slot);
    if (old.isValid())
        slots.removeChild (old, nullptr);
    slots.appendChild (stored, nullptr);
}

std::optional<PresetSlots::Step> PresetSlots::next()
{
    if (! holdsAny())
        return std::nullopt;

    int firstEmpty = -1;
    // Counting down leaves the lowest empty slot, or -1 when all four hold settings.
    for (int slot = count - 1; slot >= 0; --slot)
        if (! holds (slot))
            firstEmpty = slot;

    const int lit = active();
    // The lit slot is tried last: with slots 0 and 1 stored and 1 lit, the click lights 2, the
    // first empty, without settings.
    for (int step = 1; step <= count; ++step)
    {
        const int slot = (lit + step) % count;
        auto settings = preset (slot);
        if (settings.has_value() || slot == firstEmpty)
        {
            setActive (slot);
            return Step { slot, std::move (settings) };
        }
    }
    return std::nullopt;
}

void PresetSlots::setActive (int slot)
{
    if (slot >= 0 && slot < count && slot != active())
        createdSlotsTree().setProperty (activeProperty, slot, nullptr);
}
