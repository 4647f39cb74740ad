#pragma once

#include "processor/Presets.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The preset last recalled or saved, which the editor's preset menu shows by
// name. It is kept in the saved state, as the child
//   <currentPreset kind="user" name="…"> <NebulonPreset …/> </currentPreset>
// of the parameter state, so a session reopens showing it. The settings are
// modified while any parameter's value differs from the preset's.
// Message thread only.
class CurrentPreset
{
public:
    enum class Kind
    {
        none,
        factory, // named by its full name, "Model - Name"
        user,
        slot // named "Slot N"
    };

    static constexpr const char* treeType = "currentPreset";

    explicit CurrentPreset (juce::ValueTree parameterState);

    void set (Kind kind, const juce::String& name, const Preset& settings);
    Kind kind() const;
    // The name the menu shows; empty for none.
    juce::String name() const;
    std::optional<Preset> settings() const;

    // True when `now` differs from the preset in any parameter (by more than
    // the rounding of the parameter's conversions); false without a preset.
    bool isModified (const Preset& now) const;

private:
    juce::ValueTree state;
};
