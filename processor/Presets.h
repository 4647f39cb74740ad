#pragma once

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// A preset: a name and the values of the 17 parameters, the model among them.
// Recalling it sets those values and nothing else; the editor's view and
// sizes stay as they are.
struct Preset
{
    // Written into every saved preset. A preset without a value for a
    // parameter (one added after it was written) recalls that parameter's
    // default.
    static constexpr int formatVersion = 1;

    juce::String name;
    juce::String purpose; // one line: what it is for
    std::array<float, numParameters> values {}; // in parameterDefinitions order, in each parameter's own units

    // Every parameter at its default (snapped to the parameter's step).
    static Preset withDefaults();

    int model() const noexcept;
    float value (const char* id) const noexcept;
    void setValue (const char* id, float value) noexcept;

    // "Model - Name", unique across the library; file names and host lists use it.
    juce::String fullName() const;
};

// The value a parameter takes for `value`: a number outside the range is
// brought into it and snapped to the parameter's step; one that is not a
// number gives the default.
float legalParameterValue (const ParameterDefinition& definition, double value) noexcept;

// Presets as a list, read from the JSON form of the factory library:
//   { "formatVersion": 1, "presets": [ { "model": "Analog", "name": "Slapback",
//     "purpose": "…", "values": { "delayTime": 110, … } }, … ] }
// "values" holds parameter IDs other than "program" ("model" chooses it);
// parameters it leaves out take their defaults.
class PresetLibrary
{
public:
    // Entries that cannot be read are left out and described in `problems`.
    // Text nested deeper than a preset list ever is, or longer than
    // `maximumJsonLength`, is refused whole before it is parsed (the parser
    // recurses once per level).
    static PresetLibrary fromJson (const juce::String& text, juce::StringArray& problems);
    static constexpr int maximumJsonLength = 1 << 20;

    // The JSON form of `presets`, which fromJson reads back to the same values.
    static juce::String toJson (const std::vector<Preset>& presets);

    // The factory library compiled into the plug-in.
    static const PresetLibrary& factory();

    const std::vector<Preset>& all() const noexcept { return presets; }
    std::vector<const Preset*> forModel (int model) const;
    const Preset* find (const juce::String& fullName) const;

private:
    std::vector<Preset> presets;
};

// A preset as the plug-in's state block carries it: the same wrapper as a
// whole saved state, with a root element of its own, so a restore can tell
// the two apart.
namespace PresetBlock
{
inline constexpr const char* rootTag = "NebulonPreset";

std::unique_ptr<juce::XmlElement> toXml (const Preset& preset);
juce::MemoryBlock write (const Preset& preset);

// The preset an element describes, or nothing when it is not a preset.
// Values that are missing or not numbers take their defaults; any version
// is read, newer ones for the parameters this build knows.
std::optional<Preset> fromXml (const juce::XmlElement& xml);
} // namespace PresetBlock
