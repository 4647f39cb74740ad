#pragma once

#include "processor/Presets.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The Pedal's four preset slots, a hardware pedal's memory: one slot is lit
// (the first, out of the box); a click recalls the next slot that holds
// settings and lights it, a long press stores the current settings into the
// lit slot. So that a fresh slot can be reached to store into, a click also
// stops at the first empty slot (lit, nothing recalled) once any slot holds
// settings: with slots 1 and 2 stored, clicks go 1, 2, 3, 1. They live in the plug-in's saved state, as the child
//   <presetSlots active="0"> <NebulonPreset slot="2" name="…"> <PARAM …/> … </NebulonPreset> … </presetSlots>
// of the parameter state, in the preset block's own form; a state without
// the child (saved before slots existed) has four empty slots and the first
// one lit. Message thread only.
class PresetSlots
{
public:
    static constexpr int count = 4;
    static constexpr const char* treeType = "presetSlots";

    // Works on `parameterState` (the processor's parameter state) as it is:
    // the child is created only once something is stored or lit.
    explicit PresetSlots (juce::ValueTree parameterState);

    // The lit slot, 0 to 3; anything else in a damaged state reads as 0.
    int active() const;
    bool holds (int slot) const;
    bool holdsAny() const;
    // The settings a slot holds, read as a preset block is (values that are
    // missing or no numbers take their defaults, others their legal range).
    std::optional<Preset> preset (int slot) const;

    // Stores `current` into the lit slot, replacing what it held.
    void store (const Preset& current);

    // What a click did: lit `slot`, with its settings when it holds any.
    struct Step
    {
        int slot;
        std::optional<Preset> settings;
    };

    // Lights the next slot that holds settings or is the first empty one,
    // counting on from the lit one and round to it; nothing, and no change,
    // when every slot is empty.
    std::optional<Step> next();

    // Lights a slot without recalling it (a slot number outside 0..3 is ignored).
    void setActive (int slot);

private:
    juce::ValueTree slotTree (int slot) const;
    juce::ValueTree slotsTree() const;
    juce::ValueTree createdSlotsTree();

    juce::ValueTree state;
};
